#pragma once
// The base of every failure the language reports. Callers show the class
// name with the message (the calculator writes "Ошибка этапа выполнения "
// followed by both), so each failure carries the name of its class.
#include <QString>
#include <exception>
#include <string>

namespace kv::lang {

class ELangError : public std::exception {
public:
    ELangError(QString className, QString message);
    const QString &className() const { return className_; }
    const QString &message() const { return message_; }
    const char *what() const noexcept override { return what_.c_str(); }

private:
    QString className_;
    QString message_;
    std::string what_;
};

} // namespace kv::lang
