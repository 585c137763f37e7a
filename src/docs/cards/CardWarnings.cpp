#include "CardWarnings.h"

#include "MessageDialogs.h"

#include <QWidget>

namespace kv::docs {

void CardWarnings::show(const Findings &findings, QWidget *fallback)
{
    for (const auto &[control, text] : findings)
        if (!text.isEmpty())
            kv::common::ShowWarning(control && control->isVisible() ? control : fallback, text);
}

} // namespace kv::docs
