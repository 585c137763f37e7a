#pragma once
// Warnings of a card's requisites shown before it is stored: one balloon
// a control, at the control when the user can see it, else at the button
// that stores. The card is stored anyway.
#include <QString>
#include <utility>
#include <vector>

class QWidget;

namespace kv::docs {

class CardWarnings {
public:
    using Findings = std::vector<std::pair<QWidget *, QString>>;
    static void show(const Findings &findings, QWidget *fallback);
};

} // namespace kv::docs
