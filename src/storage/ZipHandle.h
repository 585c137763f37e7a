#pragma once
// An open libzip archive that is discarded (never half-written) unless it
// is closed on purpose, and the Russian text of libzip's error codes.
#include <QString>
#include <zip.h>

namespace kv::storage {

class ZipHandle {
public:
    ZipHandle() = default;
    explicit ZipHandle(zip_t *za)
        : za_(za)
    {
    }
    ~ZipHandle()
    {
        if (za_)
            zip_discard(za_);
    }
    ZipHandle(const ZipHandle &) = delete;
    ZipHandle &operator=(const ZipHandle &) = delete;

    zip_t *get() const { return za_; }
    // Writes the archive; on failure the partly written file is gone and
    // a file of the same name that existed before is untouched.
    bool close()
    {
        if (zip_close(za_) != 0)
            return false;
        za_ = nullptr;
        return true;
    }

private:
    zip_t *za_ = nullptr;
};

// libzip's message for an error code, with the system error where there is one.
inline QString zipErrorText(int code, int systemError = 0)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    if (systemError)
        error.sys_err = systemError;
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

} // namespace kv::storage
