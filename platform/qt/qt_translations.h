#pragma once
// Qt's own dialogs (file dialogs, message-box buttons, context menus of text fields) in the
// programs' language. Call once at the top of main, before the application object exists:
// when the application starts, Qt's translations ("qtbase") for the locale are loaded from
// Qt's translation folder and installed. A program whose translations are not installed
// keeps Qt's English texts. Free of Qt headers, so every program's main can call it.
namespace qtui {

// The programs speak Chinese: Qt's dialogs follow them unless another locale is named
// (a name such as "zh_CN" or "de").
void useQtTranslations(const char* locale = "zh_CN");

// True once the translations of the last start were found and installed.
bool qtTranslationsInstalled();

}  // namespace qtui
