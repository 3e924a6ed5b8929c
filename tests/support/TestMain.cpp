#include "platform/db/LinkWatch.h"
#include "platform/ui/ScriptedService.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Every test starts with a scripted user-interface service that has nothing queued, so a dialog
// or an error box that a test did not expect fails it instead of opening a real window; a test that expects one
// installs its own answers (testui::Scripted).
void installUnansweredFails() {
    auto s = std::make_unique<ui::ScriptedService>();
    s->onUnexpected([](const QString& what) { ADD_FAILURE() << "unanswered: " << what.toStdString(); });
    // Nobody can look at this service's boxes: an error box fails the test at once.
    s->reportErrorBoxesAtOnce();
    ui::install(std::move(s));
}

class UnansweredDialogsFail : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        installUnansweredFails();
        // No action of an earlier test's user keeps a server out of reach.
        db::setCurrentAction(0);
    }
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    installUnansweredFails();
    ::testing::UnitTest::GetInstance()->listeners().Append(new UnansweredDialogsFail);
    return RUN_ALL_TESTS();
}
