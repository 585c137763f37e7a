#pragma once
// The product's title, version, maker and links, shown by the about
// window and the main window's caption.
#include <QString>

namespace kv::app {

struct ProductInfo {
    static QString title() { return QStringLiteral("Платежные поручения"); }
    static QString version() { return QStringLiteral("1.0"); }
    static QString company()
    {
        return QStringLiteral("Программа для бухгалтера: подготовка, учет и печать платежных поручений");
    }
    static QString site() { return QStringLiteral("https://kamvel.example.ru"); }
    static QString mail() { return QStringLiteral("support@kamvel.example.ru"); }
};

} // namespace kv::app
