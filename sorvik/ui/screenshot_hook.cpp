/*
 * Scripts the main panel from environment variables so that it can be pictured without a user.
 * Installing it reads the settings once and, 300 ms later, runs one of three scripts on the
 * panel's event loop. The refusal script presses a button that blocks in a message box. The stall
 * script connects, streams and records until a message box appears. The general script connects,
 * chooses a view and opens a dialog. Each script saves the panel, and where there is a dialog also
 * a second picture beside it, then quits the panel. Every timer is parented to the panel, so no
 * step outlives it.
 */
#include "sorvik/ui/screenshot_hook.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/prompt/prompt.h"
#include "sorvik/ui/calibration_group.h"
#include "sorvik/ui/main_panel.h"

namespace sorvik::ui {

namespace {

// Parses a decimal integer. The fallback comes back when the variable is unset, empty, has
// trailing characters or lies outside low..high; strtol's overflow value is outside any of the
// ranges used here. Example: "15" with range 6 to 12 gives the fallback.
int setting(const char* name, int fallback, int low, int high) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    return *end == '\0' && v >= low && v <= high ? static_cast<int>(v) : fallback;
}

// Opens the set-up dialog `name`; returns it (nullptr for no such dialog).
QWidget* openDialog(CalibrationGroup& group, const QString& name) {
    // Each name runs the group's own action and then returns that action's dialog. Unknown names
    // give nullptr, so no dialog picture is saved.
    if (name == QLatin1String("name")) {
        group.changeName();
        return group.nameDialog();
    }
    if (name == QLatin1String("range")) {
        group.setRange();
        return group.rangeDialog();
    }
    if (name == QLatin1String("mac")) {
        group.changeMAC();
        return group.macDialog();
    }
    if (name == QLatin1String("clock")) {
        group.timeSynchronizationCB();
        return group.clockDialog();
    }
    if (name == QLatin1String("wait")) {
        group.startcc();
        return group.waitDialog();
    }
    return nullptr;
}

// The dialog's picture beside the panel's: out.png gives out_dialog.png.
QString dialogPicture(QString path) {
    // A path without ".png" keeps its whole name: "shot" gives "shot_dialog.png".
    if (path.endsWith(QLatin1String(".png"))) path.chop(4);
    return path + QStringLiteral("_dialog.png");
}

}  // namespace

void installScreenshotHook(MainPanel& panel) {
    const char* shot = std::getenv("BV_SCREENSHOT");
    if (!shot || !*shot) return;
    const QString path = QString::fromLocal8Bit(shot);
    // The fallback 0 lies outside 6..12 on purpose. In the general script it means "do not
    // connect", and in the stall script it becomes 12.
    const int rate = setting("BV_SCREENSHOT_RATE", 0, 6, 12);
    const int mode = setting("BV_SCREENSHOT_MODE", 0, 0, 3);
    const int wait = setting("BV_SCREENSHOT_MS", 3000, 0, 600000);
    const QString dialogName = QString::fromLocal8Bit(std::getenv("BV_SCREENSHOT_DIALOG"));
    // No quiet prompt is installed here, so the refusal's message box really appears.
    if (dialogName == QLatin1String("refusal")) {
        // 发送增益 pressed before a connect: the panel with the refusal's message box over it.
        QTimer::singleShot(300, &panel, [&panel, path, mode, wait] {
            if (mode == 1) panel.ajust();
            // Scheduled before plusCB because plusCB blocks in the message box's own loop. This
            // timer fires inside that loop, saves the pictures and closes the box, which lets
            // plusCB return and quit run.
            QTimer::singleShot(wait, &panel, [&panel, path] {
                panel.grab().save(path, "PNG");
                QPixmap picture;
                if (QScreen* screen = QGuiApplication::primaryScreen())
                    picture = screen->grabWindow(0);
                QWidget* box = QApplication::activeModalWidget();
                // The box's own picture is only the fallback for when the screen cannot be
                // grabbed.
                if (picture.isNull() && box) picture = box->grab();
                picture.save(dialogPicture(path), "PNG");
                if (box) box->close();
            });
            panel.calibrationGroup()->plusCB();  // returns when the message box is closed
            panel.quit();
        });
        return;
    }
    if (dialogName == QLatin1String("stall")) {
        // A recorded stream that stops coming: the panel, stopped, with the message over it.
        QTimer::singleShot(300, &panel, [&panel, path, rate] {
            // The quiet prompt covers only the connect. The earlier prompt is restored afterwards,
            // so the stall's message later shows as a real box.
            prompt::RecordingPrompt quiet;
            prompt::Prompt* shown = prompt::install(&quiet);  // the connect's message
            const bool connected = panel.IPchangeOK(rate != 0 ? rate : 12);
            prompt::install(shown);
            if (!connected) {
                panel.quit();
                return;
            }
            panel.collect();
            panel.realsaveCB();
            // Polls every 100 ms for a modal box, because nothing signals the stall. The first box
            // found stops the polling.
            auto* poll = new QTimer(&panel);
            QObject::connect(poll, &QTimer::timeout, &panel, [&panel, path, poll] {
                QWidget* box = QApplication::activeModalWidget();
                if (!box) return;
                poll->stop();
                QTimer::singleShot(500, &panel, [&panel, path, box] {
                    panel.grab().save(path, "PNG");
                    QPixmap picture;
                    if (QScreen* screen = QGuiApplication::primaryScreen())
                        picture = screen->grabWindow(0);
                    if (picture.isNull()) picture = box->grab();
                    picture.save(dialogPicture(path), "PNG");
                    box->close();
                    // Quit waits for a fresh turn of the loop, after the close has been handled.
                    QTimer::singleShot(0, &panel, [&panel] { panel.quit(); });
                });
            });
            poll->start(100);
        });
        return;
    }
    QTimer::singleShot(300, &panel, [&panel, path, rate, mode, wait, dialogName] {
        // No message box may hold up the picture: messages are answered silently until the end.
        auto quiet = std::make_shared<prompt::RecordingPrompt>();
        prompt::install(quiet.get());
        // The stream starts only if the connect succeeded.
        if (rate != 0 && panel.IPchangeOK(rate)) panel.collect();
        if (mode == 1) panel.ajust();
        if (mode == 3) panel.SetSensor();
        // A QPointer, so a dialog deleted during the wait leaves it null and no dialog picture is
        // attempted.
        QPointer<QWidget> dialog;
        const bool connecting = dialogName == QLatin1String("connect");
        // The connect dialog, open, and the panel under it as the screen shows them.
        const bool screen = connecting || dialogName == QLatin1String("link");
        if (dialogName == QLatin1String("link")) {
            panel.link();
            dialog = panel.connectDialog();
        } else if (connecting) {
            // The connect dialog's OK: the progress popup covers the panel while it runs.
            panel.link();
            if (ConnectDialog* connect = panel.connectDialog()) {
                // The connect is started without waiting, so the progress popup is still up when
                // the picture is taken.
                panel.startConnect(connect->rateCode());
                dialog = connect;
            }
        } else if (!dialogName.isEmpty()) {
            dialog = openDialog(*panel.calibrationGroup(), dialogName);
        }
        QTimer::singleShot(wait, &panel, [&panel, path, dialog, quiet, screen] {
            // What the stream brought, for measurements made from outside.
            const Sorvik::StreamCounts n = panel.core().streamCounts();
            // Printed before the pictures, so the counts cover exactly the wait.
            std::printf(
                "stream: %llu packets taken, %llu shown, %llu dropped; %llu display ticks, "
                "%llu readout ticks\n",
                static_cast<unsigned long long>(n.taken), static_cast<unsigned long long>(n.shown),
                static_cast<unsigned long long>(n.dropped),
                static_cast<unsigned long long>(n.displayTicks),
                static_cast<unsigned long long>(n.readoutTicks));
            std::fflush(stdout);
            panel.grab().save(path, "PNG");
            if (dialog) {
                QPixmap picture;
                // The popup over the panel as the screen shows it.
                QScreen* shown = QGuiApplication::primaryScreen();
                if (screen && shown) picture = shown->grabWindow(0);
                if (picture.isNull()) picture = dialog->grab();
                picture.save(dialogPicture(path), "PNG");
            }
            panel.quit();
            // Uninstalled after quit, so any message raised while quitting is still answered
            // silently.
            prompt::install(nullptr);
        });
    });
}

}  // namespace sorvik::ui
