/*
 * Shows script errors in message boxes: the typed inserts become strings and go with the caption
 * and text to ShowErrorMessage.
 */
#include "app/ScriptMessageBoxes.h"

#include "app/BatchMessages.h"
#include "platform/QtText.h"
#include "script/ScriptMessages.h"

namespace boxmoor {
namespace {

class ScriptMessageBoxes final : public IScriptMessages {
public:
    void ShowError(res::StringId caption, res::StringId text,
                   const std::vector<ScriptMessageInsert>& inserts) override {
        QStringList values;
        // Order is kept, so the first insert is the first value. The number 7 becomes "7"; an
        // insert that is no int32 must be a u16string, else std::get throws.
        for (const auto& insert : inserts) {
            if (const auto* number = std::get_if<std::int32_t>(&insert))
                values << QString::number(*number);
            else
                values << ToQString(std::get<std::u16string>(insert));
        }
        ShowErrorMessage(caption, text, values);
    }
};

} // namespace

std::unique_ptr<IScriptMessages> MakeScriptMessageBoxes() {
    return std::make_unique<ScriptMessageBoxes>();
}

} // namespace boxmoor
