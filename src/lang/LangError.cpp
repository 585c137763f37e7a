/*
 * The message is also kept as a std::string so that what() can return its pointer.
 */
#include "LangError.h"

namespace kv::lang {

ELangError::ELangError(QString className, QString message)
    : className_(std::move(className))
    , message_(std::move(message))
    , what_(message_.toStdString())
{
}

} // namespace kv::lang
