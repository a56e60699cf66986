#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace Nelvo
{
class CFilterTagsPanel;

// The left column of the picker: four filter panels (tags, rating, simple search, authors and
// banks) that open, close and resize under their headers. The panels are not owned.
class CFilterConcertina : public juce::ConcertinaPanel
{
public:
    CFilterConcertina(juce::Component* tagsPanel, juce::Component* ratingPanel, juce::Component* searchPanel,
                      juce::Component* banksAuthorsPanel, std::uint8_t headerSize, std::uint8_t lineHeight);
    ~CFilterConcertina() override;

    // Heights of the panels' contents (their headers come on top).
    void setPanelSizes(int tags, int rating, int search, int banksAuthors);
    // The tags panel's maximum height from the number of tag lines; with countTagGroups the tag
    // groups' lines are counted again too.
    void updateTagsPanelMaximumSize(bool countTagGroups);
    // The tag-groups header text of the first panel.
    void updateTagGroupsHeaderText();
    // The first panel when it is the tags panel, else null.
    CFilterTagsPanel* getTagsPanel() const;

    void paint(juce::Graphics& g) override;

    std::uint8_t headerSize;
    std::uint8_t lineHeight;

private:
    JUCE_DECLARE_NON_COPYABLE(CFilterConcertina)
};
} // namespace Nelvo
