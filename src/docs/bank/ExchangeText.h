#pragma once
// The client-bank exchange file as text: written in Windows-1251 with CR LF
// line ends, read in the code page its header names.
#include "ExchangeSection.h"

#include <QByteArray>
#include <QStringView>
#include <functional>
#include <utility>
#include <vector>

namespace kv::bank {

class ExchangeText {
public:
    static const QString kSignature;

    // Throws ExchangeError naming the document and the key when a value
    // holds a character Windows-1251 cannot hold; nothing is written then.
    static QByteArray write(const ExchangeFile &file);
    // Throws ExchangeError naming the line of the first fault: not an
    // exchange file, a section not closed, a line that is no key=value,
    // a file without its end.
    static ExchangeFile read(const QByteArray &bytes);

    // The same reading, handing each account and document section over as
    // soon as its end is read and the header once the file is read, so that
    // a long file is never held parsed in memory as a whole. The section
    // handed over views the decoded text: nothing is copied, and the views
    // are valid only during the call.
    enum class Part { Header, Account, Document };
    struct SectionView {
        QStringView kind;
        int line = 0;
        std::vector<std::pair<QStringView, QStringView>> values;
    };
    using Visitor = std::function<void(Part part, const SectionView &section)>;
    static void read(const QByteArray &bytes, const Visitor &visit);
    // The same, decoding into `text`, whose room is kept between calls: a
    // writer that checks batch after batch does not allocate for each.
    static void read(const QByteArray &bytes, const Visitor &visit, QString &text);
};

} // namespace kv::bank
