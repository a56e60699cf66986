// The bar's options panel and its information dialog (options, details, legal, about).
#include "NelvoPilot.h"

#include "AboutComponent.h"
#include "COptionsComponent.h"
#include "DialogEx.h"
#include "LegalComponent.h"
#include "SAboutInfo.h"
#include "TabbedComponentEx.h"
#include "WrappedVSTComponent.h"

// Creates the bar's one options panel on first use, with the bar's id list. Later calls return
// that same object, so the dialog's Options tab and FillColorBarsChoice both work on it.
Nelvo::COptionsComponent* NelvoPilot::GetOptionsComponent()
{
    if (optionsComponent == nullptr)
        optionsComponent =
            std::make_unique<Nelvo::COptionsComponent>(*options, *this, Nelvo::COptionsComponent::BarIds());
    return optionsComponent.get();
}

// Each call builds a separate panel for ids that the caller owns, apart from the cached one.
std::unique_ptr<juce::Component> NelvoPilot::MakeOptionsPanel(const std::vector<std::uint8_t>& ids)
{
    return std::make_unique<Nelvo::COptionsComponent>(*options, *this, ids);
}

// Refills only the cached panel's colour-bar choices, from the current tag-group rows.
void NelvoPilot::FillColorBarsChoice()
{
    GetOptionsComponent()->fillColorBarsComboBox(tagGroups->Rows);
}

// The wrapped plug-in's description and info are copied only when present; otherwise those fields
// keep their defaults.
SAboutInfo NelvoPilot::InformationBlock() const
{
    SAboutInfo info;
    if (wrappedDescription != nullptr)
        info.wrappedDescription = *wrappedDescription;
    info.ownDescription = ownDescription;
    if (wrappedInfo != nullptr)
        info.wrappedInfo = *wrappedInfo;
    info.buildInfo = buildInfo;
    info.dbVersion = dbVersion;
    return info;
}

void NelvoPilot::ShowInfoOptionsEtcDialog(std::uint8_t tab)
{
    if (infoTabs == nullptr)
    {
        // Info is read only while the tabs are first built, so the details and about pages keep
        // that snapshot afterwards.
        const SAboutInfo info = InformationBlock();

        infoTabs = std::make_unique<Nelvo::TabbedComponentEx>(juce::TabbedButtonBar::TabsAtTop);
        infoTabs->setSize(460, 460);
        const auto white = juce::Colours::white;
        infoTabs->addTab("Options", white, GetOptionsComponent(), false);
        // The pages stay owned by the bar's own members and are reused whenever the tabs are
        // built.
        if (detailsPage == nullptr)
            detailsPage = std::make_unique<Nelvo::WrappedVSTComponent>(info);
        infoTabs->addTab("Details", white, detailsPage.get(), false);
        if (legalPage == nullptr)
            legalPage = std::make_unique<Nelvo::LegalComponent>();
        infoTabs->addTab("Legal", white, legalPage.get(), false);
        if (aboutPage == nullptr)
            aboutPage = std::make_unique<Nelvo::AboutComponent>(info);
        infoTabs->addTab("About", white, aboutPage.get(), false);
        infoTabs->setComponentID("InfoOptionsEtcComponent");
    }
    // The tab index follows the addTab order: 0 options, 1 details, 2 legal, 3 about.
    infoTabs->setCurrentTabIndex(tab, true);

    Qyb_JuceEx::DialogEx::Options o;
    o.title = ownDescription.name;
    o.hasCloseButton = true;
    o.resizable = true;
    o.draggable = true;
    o.deleteOnClose = true;
    // The dialog does not own the tabs; they stay in infoTabs for later dialogs.
    o.ownsContent = false;
    o.onFocusLost = 0;
    o.showApplyButton = o.showOkButton = o.showCancelButton = false;
    o.contentMargin = 10;
    o.borderThickness = 2;
    o.minWidth = 280;
    o.maxWidth = 0;
    o.minHeight = 280;
    o.maxHeight = 0;
    o.grabKeyboardFocus = true;
    o.hasTitleBar = true;
    juce::Component& centreOver = editor != nullptr ? *editor : static_cast<juce::Component&>(*this);
    auto* dialog = new Qyb_JuceEx::DialogEx(infoTabs.get(), centreOver, nullptr, this, o);
    // Entries whose dialog is already gone compare equal to null and are pruned, so the list does
    // not grow with each opening.
    infoDialogs.erase(std::remove_if(infoDialogs.begin(), infoDialogs.end(),
                                     [](const auto& d) { return d == nullptr; }),
                      infoDialogs.end());
    infoDialogs.emplace_back(dialog);
}

void NelvoPilot::CloseInfoDialogs()
{
    // getComponent yields null for a dialog already deleted, and deleting null does nothing.
    for (auto& dialog : infoDialogs)
        delete dialog.getComponent();
    infoDialogs.clear();
}
