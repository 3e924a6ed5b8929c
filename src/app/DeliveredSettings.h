#pragma once
#include <QString>

// Puts the delivered settings file into the installation folder when it has none yet; an
// existing file is never touched. False with a message for the user in `error`.
bool installDeliveredSettings(QString& error);
