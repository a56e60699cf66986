/*
 * Creates, tracks and answers the picker's edit dialogs, colour dialogs and delete question. Each
 * dialog gets a result callback holding a weak reference to this object. handleResult removes the
 * closed dialog from the list, enables the picker window again, and then either finishes a colour
 * or, on OK, stores the edited item through PickerDialogResults. Colour pickers also report every
 * change through changeListenerCallback, which applies it as a non-final preview. closeAll cancels
 * every tracked dialog and deletes an unanswered question; the destructor deletes whatever is left
 * without any result.
 */
#include "PickerDialogs.h"

#include "AuthorComponent.h"
#include "BankComponent.h"
#include "CColorPicker.h"
#include "CDbAuthorContainer.h"
#include "CDbTagGroupContainer.h"
#include "PickerDialogResults.h"
#include "QuestionBox.h"
#include "ScopedChoosersEnabler.h"
#include "TagComponent.h"
#include "TagGroupComponent.h"

namespace
{
using Qyb_JuceEx::DialogEx;

juce::Component* contentOf(DialogEx& dialog)
{
    // Dialog content sits inside a ContainerWithButtons; any other content component yields null.
    auto* container = dynamic_cast<DialogEx::ContainerWithButtons*>(dialog.getContentComponent());
    return container != nullptr ? container->GetContent() : nullptr;
}
} // namespace

PickerDialogs::PickerDialogs(IPickerActionsHost& host, PresetActions& actions, Owner owner)
    : host(host),
      actions(actions),
      owner(std::move(owner))
{
}

PickerDialogs::~PickerDialogs()
{
    // The picker should have called closeAll; whatever is still open goes without a result, but
    // first stops telling this object of colour changes.
    masterReference.clear();
    delete question.getComponent();
    for (auto& weak : dialogs)
    {
        if (auto* dialog = weak.get())
        {
            // The listener is removed before the dialog is deleted, so no change reaches this
            // object while it is being destroyed.
            if (auto* colours = dynamic_cast<Nelvo::CColorPicker*>(contentOf(*dialog)))
                colours->removeChangeListener(this);
            delete dialog;
        }
    }
}

DialogEx::Options PickerDialogs::commonOptions()
{
    DialogEx::Options options;
    options.hasCloseButton = false;
    options.resizable = true;
    options.draggable = true;
    options.deleteOnClose = true;
    options.ownsContent = true;
    options.onFocusLost = 2;
    options.showApplyButton = false;
    options.showOkButton = true;
    options.showCancelButton = true;
    options.applyButtonText = {};
    options.borderThickness = 2;
    options.maxWidth = 0;
    options.maxHeight = 0;
    options.grabKeyboardFocus = true;
    options.hasTitleBar = true;
    return options;
}

DialogEx::Options PickerDialogs::editOptions(const juce::String& title, const juce::String& okText,
                                            const juce::Component& content)
{
    auto options = commonOptions();
    options.title = title;
    options.okButtonText = okText;
    options.contentMargin = 10;
    // The content's size as set by its constructor becomes the dialog's minimum size.
    options.minWidth = content.getWidth();
    options.minHeight = content.getHeight();
    return options;
}

DialogEx::ResultCallback PickerDialogs::resultCallback()
{
    juce::WeakReference<PickerDialogs> self(this);
    // A dialog answering after this object has gone finds the weak reference null and does
    // nothing.
    return [self](std::uint8_t result, juce::Component*, juce::WeakReference<DialogEx>& dialog)
    {
        if (auto* dialogs = self.get())
            dialogs->handleResult(result, dialog.get());
    };
}

void PickerDialogs::showEditDialog(const IPickerActionsHost::EditRequest& request, juce::Point<int> topLeft)
{
    juce::Component* content = nullptr;
    // One content class per variant alternative. Tags and banks also receive the tag group or
    // author rows they can choose from.
    if (const auto* group = std::get_if<Nelvo::CDbTagGroup>(&request.item))
    {
        content = new Nelvo::TagGroupComponent(*group, request.index);
    }
    else if (const auto* tag = std::get_if<Nelvo::CDbTag>(&request.item))
    {
        content = new Nelvo::TagComponent(*tag, host.bar().GetTagGroups().Rows, request.index);
    }
    else if (const auto* author = std::get_if<Nelvo::CDbAuthor>(&request.item))
    {
        content = new Nelvo::AuthorComponent(*author, request.index);
    }
    else if (const auto* bank = std::get_if<Nelvo::CDbBank>(&request.item))
    {
        content = new Nelvo::BankComponent(*bank, host.bar().GetAuthors().Rows, request.index);
    }
    // No matching alternative means no dialog will ever close, so the choosers are enabled here,
    // as handleResult would otherwise do.
    if (content == nullptr)
    {
        host.setChoosersEnabled(true);
        return;
    }

    // Both are set before the dialog exists; handleResult undoes both when any dialog closes.
    if (owner.setClickOutside)
        owner.setClickOutside(2);
    if (owner.picker != nullptr)
        owner.picker->setEnabled(false);

    auto* dialog = new DialogEx(content, topLeft.x, topLeft.y, resultCallback(), owner.picker,
                                editOptions(request.title, request.okText, *content));
    // Tracked only through a weak reference, which goes null once the dialog is deleted.
    dialogs.emplace_back(dialog);
}

bool PickerDialogs::showColorDialog(const IPickerActionsHost::ColorRequest& request, juce::Component* anchor)
{
    // Without an anchor nothing is created and no listener is added.
    if (anchor == nullptr)
        return false;
    const auto kind = PickerItemKindText(request.kind);
    // A single row is passed, which is exactly what applyColor requires before it applies
    // anything.
    auto* colours = new Nelvo::CColorPicker(kind, {request.row}, request.color, request.id);
    // Listening starts straight after construction, so the colour preview that the constructor
    // sends asynchronously reaches this object.
    colours->addChangeListener(this);

    auto options = commonOptions();
    options.title =
        "Set color for " + juce::String(kind) + " '" + juce::String::fromUTF8(request.name.c_str()) + "'";
    options.okButtonText = {};
    options.contentMargin = 0;
    options.minWidth = 200;
    options.minHeight = 300;
    const auto cell = anchor->getScreenBounds();
    // Placed at the cell's right edge, 2 pixels above its top: a cell at (100, 50, 80, 20) puts
    // the dialog at (180, 48).
    auto* dialog =
        new DialogEx(colours, cell.getRight(), cell.getY() - 2, resultCallback(), owner.picker, options);
    dialogs.emplace_back(dialog);
    return true;
}

void PickerDialogs::askDeletePresets(const juce::String& message, juce::Component* associated)
{
    juce::WeakReference<PickerDialogs> self(this);
    // The SafePointer is passed so it refers to the alert; the callback passes !yes, so Yes gives
    // false.
    Nelvo::QuestionBox::Ask({"Delete presets?", message, "Yes", "No"}, juce::MessageBoxIconType::QuestionIcon,
                            associated, question,
                            [self](bool yes)
                            {
                                if (auto* dialogs = self.get())
                                    dialogs->actions.deleteSelectedPresets(!yes);
                            });
}

void PickerDialogs::closeAll()
{
    // Unanswered: the presets waiting for it are dropped with the answer that never comes.
    if (auto* alert = question.getComponent())
    {
        // The answer callback will never run, so the presets waiting for it are cleared here.
        delete alert;
        actions.presetsToDelete.clear();
    }
    // Iterates a copy, because handleResult, reached through the result callbacks, erases from the
    // member list.
    const auto open = dialogs;
    for (const auto& weak : open)
        if (auto* dialog = weak.get())
            dialog->closeWithResult(DialogEx::resultCancel);
    // Cleared in any case, so entries whose answers never arrive are dropped too.
    dialogs.clear();
}

std::vector<DialogEx*> PickerDialogs::openDialogs() const
{
    std::vector<DialogEx*> open;
    for (const auto& weak : dialogs)
        if (auto* dialog = weak.get())
            open.push_back(dialog);
    return open;
}

void PickerDialogs::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    // Only colour pickers register; each of their changes is applied as a preview (not final, not
    // cancelled).
    if (auto* colours = dynamic_cast<Nelvo::CColorPicker*>(source))
        applyColor(*colours, false, false);
}

void PickerDialogs::applyColor(Nelvo::CColorPicker& colours, bool final, bool cancelled)
{
    // After the final apply no more previews may follow.
    if (final)
        colours.removeChangeListener(this);
    // The kind is read back from the component name. An unknown name or anything other than one
    // row applies nothing, but a final call still enables the choosers.
    const auto kind = PickerItemKindFromText(colours.getName().toStdString());
    if (!kind.has_value() || colours.itemIndexes.size() != 1)
    {
        if (final)
            host.setChoosersEnabled(true);
        return;
    }
    const auto colour = PickerDialogResults::colorFromPicker(colours.getCurrentColour().getARGB());
    PickerDialogResults::applyColor(host, *kind, colours.itemId, colour, final, cancelled,
                                    colours.initialColour);
}

void PickerDialogs::handleResult(std::uint8_t result, DialogEx* dialog)
{
    // Removes the answered dialog and any already deleted ones; with a null dialog this pruning is
    // all that happens.
    dialogs.erase(std::remove_if(dialogs.begin(), dialogs.end(),
                                 [dialog](const auto& weak)
                                 { return weak.get() == nullptr || weak.get() == dialog; }),
                  dialogs.end());
    if (dialog == nullptr)
        return;
    if (owner.setClickOutside)
        owner.setClickOutside(owner.maintenanceMode && owner.maintenanceMode() ? 2 : 0);
    if (owner.picker != nullptr)
        owner.picker->setEnabled(true);

    auto* content = contentOf(*dialog);
    if (auto* colours = dynamic_cast<Nelvo::CColorPicker*>(content))
    {
        // Cancel passes cancelled = true along with the colour the item had at the start. The
        // colour path returns before the enabler below.
        applyColor(*colours, true, result == DialogEx::resultCancel);
        return;
    }

    // Created before the result check, so it covers Cancel as well as OK.
    ScopedChoosersEnabler enabler(&host);
    if (result != DialogEx::resultOk)
        return;
    // Dispatches on the content's type. Each store receives the edited copy, the initial copy and
    // the item's row index.
    if (auto* group = dynamic_cast<Nelvo::TagGroupComponent*>(content))
        PickerDialogResults::storeTagGroup(host, *group->editedItem, *group->initialItem, group->itemIndex);
    else if (auto* tag = dynamic_cast<Nelvo::TagComponent*>(content))
        PickerDialogResults::storeTag(host, *tag->editedItem, *tag->initialItem, tag->itemIndex);
    else if (auto* author = dynamic_cast<Nelvo::AuthorComponent*>(content))
        PickerDialogResults::storeAuthor(host, *author->editedItem, *author->initialItem, author->itemIndex);
    else if (auto* bank = dynamic_cast<Nelvo::BankComponent*>(content))
        PickerDialogResults::storeBank(host, *bank->editedItem, *bank->initialItem, bank->itemIndex);
}
