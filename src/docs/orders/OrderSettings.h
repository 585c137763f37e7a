#pragma once
// The fields of the settings record that payment orders and the search
// read. A missing record or field reads as false, empty or no date.
#include <QDate>
#include <QString>

namespace kv::storage {
class TDMform;
}

namespace kv::docs {

struct OrderSettings {
    bool kopecksInDigits = false; // FKOP1
    bool alwaysKopecks = false; // FKOP2
    bool noStamp = false; // NOSTAMP
    bool noSecondSignature = false; // NOTWO
    QDate stopEdit; // STOPEDIT; invalid when empty
    QString noVatPhrases; // NONDSMSG
    bool englishForNumbers = false; // FLENG
    bool russianForTexts = false; // FLRUS
    bool searchOnEnter = false; // FLFIND

    static OrderSettings read(kv::storage::TDMform &dm);
};

} // namespace kv::docs
