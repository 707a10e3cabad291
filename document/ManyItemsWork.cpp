/*
 * Runs work over a number of items, directly and with a null context when there are fewer than
 * kItemsWithProgress, otherwise behind a progress window whose context it receives.
 */
#include "document/ManyItemsWork.h"

#include "platform/QtText.h"
#include "progress/ProgressContext.h"

namespace boxmoor {

void RunOnItems(const DocumentServices& services, std::size_t items, res::StringId title,
                bool canStop, const std::function<void(CProgressContext*)>& work) {
    if (items < kItemsWithProgress) {
        work(nullptr);
        return;
    }
    // The dialog's result is dropped, so callers learn of a cancelled run only through work
    // itself.
    static_cast<void>(services.RunProgressDialog(
        ProgressKind::OneBar,
        [&](CProgressContext& context) {
            context.SetTitle(LoadQString(title));
            if (canStop) {
                context.SetRange(0, static_cast<std::int32_t>(items));
            } else {
                context.SetCancelEnabled(false);
                context.SetMarquee(true);
            }
            work(&context);
            return context.IsCancelled() ? E_ABORT : S_OK;
        },
        {}, WindowRef()));
}

} // namespace boxmoor
