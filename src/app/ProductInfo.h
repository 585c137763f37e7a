#pragma once
// The product's title, version, purpose and licence, shown by the about
// window and the main window's caption. The web site's address is a setting
// of the data root (RootConfig::siteAddress).
#include <QString>

namespace kv::app {

struct ProductInfo {
    static QString title() { return QStringLiteral("Платежные поручения"); }
    static QString version() { return QStringLiteral("1.0"); }
    static QString company()
    {
        return QStringLiteral("Программа для бухгалтера: подготовка, учет и печать платежных поручений");
    }
    static QString licence() { return QStringLiteral("Лицензия: на условиях, приложенных к дистрибутиву программы"); }
};

} // namespace kv::app
