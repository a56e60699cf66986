#include "EditorShots.h"

#include "BuiltInTags.h"
#include "COptionsComponent.h"
#include "DialogEx.h"
#include "FixturePaths.h"
#include "MessagePump.h"
#include "NelvoEditor.h"
#include "NelvoProcessor.h"
#include "PresetsFileHandOver.h"
#include "TabbedComponentEx.h"
#include "WrappedEditorHost.h"

namespace nelvo::shot
{
namespace
{
// The editor of a fresh wrapper copy beside the plug-in (no layout file yet: the bar takes its
// colours from the wrapped editor once that has painted).
Shot EditorOf(const char* plugin, const juce::String& name)
{
    Shot shot;
    auto host = std::make_shared<nelvo::test::WrappedEditorHost>(plugin, name);
    shot.keep.push_back(host);
    std::shared_ptr<juce::Component> editor(host->CreateEditor());
    shot.keep.push_back(editor);
    if (editor == nullptr)
        return shot;
    // The host's window at 40, 40.
    shot.component = std::make_unique<nelvo::test::EditorHostWindow>(*editor);
    shot.component->setTopLeftPosition(40, 40);
    shot.component->addToDesktop(0);
    // (The editor itself is kept above, in the shot's order of ending: before its host.)
    shot.afterShown = [shown = editor.get()]
    {
        // The bar as it is once it has its presets file, then the colours' attempts.
        if (auto* nelvoEditor = dynamic_cast<NelvoEditor*>(shown))
            nelvo::test::awaitPresetsFileSettled(nelvoEditor->GetPilot());
        nelvo::test::runMessagesFor(1500);
    };
    return shot;
}

// The information dialog on a tab, as the bar's commands open it (here kept open while the
// picture is taken, whatever has the focus).
Shot InfoOn(std::uint8_t tab)
{
    Shot shot;
    auto host = std::make_shared<nelvo::test::WrappedEditorHost>(nelvo::fixture_paths::fixture_synth_midi,
                                                                  "Fixture Synth");
    shot.keep.push_back(host);
    std::shared_ptr<NelvoEditor> editor(dynamic_cast<NelvoEditor*>(host->CreateEditor()));
    shot.keep.push_back(editor);
    if (editor == nullptr)
        return shot;
    editor->setBounds(300, 300, editor->getWidth(), editor->getHeight());
    auto& bar = editor->GetPilot();
    std::vector<Nelvo::CDbTagGroup> groups;
    for (const auto& [id, group] : Nelvo::BuiltInTagGroups)
        groups.emplace_back(id, group.Name);
    bar.GetOptionsComponent()->fillColorBarsComboBox(groups);
    bar.ShowInfoOptionsEtcDialog(tab);
    bar.CloseInfoDialogs();

    Qyb_JuceEx::DialogEx::Options o;
    o.title = bar.ownDescription.name;
    o.hasCloseButton = true;
    o.showOkButton = o.showCancelButton = false;
    o.minWidth = 280;
    o.minHeight = 280;
    o.grabKeyboardFocus = false;
    shot.component = std::make_unique<Qyb_JuceEx::DialogEx>(bar.infoTabs.get(), 40, 40,
                                                            Qyb_JuceEx::DialogEx::ResultCallback{}, nullptr, o);
    return shot;
}
} // namespace

Shot EditorFixture()
{
    return EditorOf(nelvo::fixture_paths::fixture_effect_params, "Fixture");
}

Shot EditorMVerb()
{
    return EditorOf("/usr/lib/vst/MVerb-vst.so", "MVerb-vst");
}

Shot InfoOptions()
{
    return InfoOn(0);
}

Shot InfoDetails()
{
    return InfoOn(1);
}

Shot InfoLegal()
{
    return InfoOn(2);
}

Shot InfoAbout()
{
    return InfoOn(3);
}
} // namespace nelvo::shot
