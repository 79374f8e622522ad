#include "platform/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QString>
#include <QTranslator>
#include <atomic>

namespace qtui {

namespace {

QString& localeName() {
    static QString name = QStringLiteral("zh_CN");
    return name;
}

QPointer<QTranslator>& current() {
    static QPointer<QTranslator> translator;
    return translator;
}

std::atomic<bool> installed{false};

// Runs when an application object is constructed (and at once when one already exists).
void installForApplication() {
    QCoreApplication* app = QCoreApplication::instance();
    installed = false;
    if (!app) return;
    if (current()) {
        QCoreApplication::removeTranslator(current());
        delete current().data();
    }
    auto* translator = new QTranslator(app);
    const bool loaded =
        translator->load(QLocale(localeName()), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!loaded || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return;
    }
    current() = translator;
    installed = true;
}

}  // namespace

void useQtTranslations(const char* locale) {
    localeName() = QString::fromLatin1(locale ? locale : "zh_CN");
    // Registered once: every application object of the process gets the translations. The
    // registration itself installs them when an application already exists.
    static bool registered = false;
    if (!registered) {
        registered = true;
        qAddPreRoutine(installForApplication);
    } else if (QCoreApplication::instance()) {
        installForApplication();
    }
}

bool qtTranslationsInstalled() { return installed; }

}  // namespace qtui
