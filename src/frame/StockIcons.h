#pragma once
#include <QIcon>
#include <QString>

namespace frame {

// Our own pictures for the toolbar's stock picture names ("VCRFirst!", "Save!"...); an unknown
// name gives an empty icon.
QIcon stockIcon(const QString& name);
// The frame's icon.
QIcon frameIcon();

}  // namespace frame
