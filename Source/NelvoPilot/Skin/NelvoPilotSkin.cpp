// The bar's skin images and the styling that the editor re-applies after its automatic layout.
#include "NelvoPilot.h"

#include "CGuiLayout.h"
#include "LogFunctions.h"
#include "SkinAllowance.h"
#include "SkinImageFile.h"

namespace
{
// The skin image of a control: base + group + name + extension, else base + name + extension.
// Images are kept in JUCE's image cache, keyed by the 64-bit hash of the path; a file that is
// missing, refused or undecodable gives no image and no message, except a refusal for the size of
// the whole skin or for the scans of a JPEG file, which is logged.
juce::Image skinImage(const juce::String& base, const juce::String& group, const juce::String& name,
                      const juce::String& extension, SkinAllowance* allowance)
{
    auto load = [allowance](const juce::String& path)
    {
        if (!juce::File::isAbsolutePath(path))
            return juce::Image();
        const std::int64_t room = allowance != nullptr ? allowance->pixelsLeft : std::int64_t{SkinImageFile::maxSide} * SkinImageFile::maxSide;
        const auto key = path.hashCode64();
        auto image = juce::ImageCache::getFromHashCode(key);
        // The pixels this image takes of the room: those of an image from the cache, and those
        // of every file whose decoding began, also of one that then failed (it cost as much).
        std::int64_t taken = 0;
        if (image.isValid())
        {
            taken = std::int64_t{image.getWidth()} * image.getHeight();
            if (taken > room)
            {
                image = {};
                taken = 0;
            }
        }
        else
        {
            juce::String refusal;
            image = SkinImageFile::Read(path, room, &refusal, &taken);
            if (image.isValid())
                juce::ImageCache::addImageToCache(image, key);
            else if (refusal.isNotEmpty() && allowance != nullptr)
                LogWarning(("The skin image '" + path + "' is not used: " + refusal + ".").toRawUTF8(),
                           allowance->instance);
        }
        if (allowance != nullptr)
            allowance->pixelsLeft -= taken;
        return image;
    };
    juce::Image image;
    if (group.isNotEmpty())
        image = load(base + group + name + extension);
    if (!image.isValid())
        image = load(base + name + extension);
    return image;
}
} // namespace

juce::String NelvoPilot::SkinBasePath(const juce::String& layoutFile)
{
    if (!juce::File::isAbsolutePath(layoutFile))
        return {};
    const juce::File file(layoutFile);
    return file.getParentDirectory().getChildFile(file.getFileNameWithoutExtension() + "-").getFullPathName();
}

void NelvoPilot::LoadButtonImages(CImageButtonEx& button, const juce::String& base, const juce::String& group,
                                  const juce::String& name, const juce::String& extension, SkinAllowance* allowance)
{
    const auto image = skinImage(base, group, name, extension, allowance);
    if (image.isValid())
        button.setImages(false, true, true, image, 1.0f, {}, {}, 1.0f, {}, {}, 1.0f, {}, 0.0f);
}

void NelvoPilot::LoadLabelImage(CImageLabelEx& label, const juce::String& base, const juce::String& group,
                                const juce::String& name, const juce::String& extension, SkinAllowance* allowance)
{
    const auto image = skinImage(base, group, name, extension, allowance);
    if (image.isValid())
        label.image = image;
}

void NelvoPilot::ApplyComponentStyle(juce::Component& component, const CControlStyle& style)
{
    component.setBounds(style.bounds);
    component.setColour(juce::Label::backgroundColourId, style.backgroundColour);
    component.setColour(juce::Label::textColourId, style.textColour);
    component.setColour(juce::Label::outlineColourId, style.borderColour);
    component.setColour(juce::TextEditor::backgroundColourId, style.backgroundColour);
    component.setColour(juce::TextEditor::textColourId, style.textColour);
    component.setColour(juce::Label::textWhenEditingColourId, style.textColour);
}

void NelvoPilot::ApplyGUILayout()
{
    auto buttonColours = [](juce::Component& c, const CControlStyle& style)
    {
        c.setColour(juce::TextButton::buttonColourId, style.backgroundColour);
        c.setColour(juce::TextButton::textColourOffId, style.textColour);
        c.setColour(juce::ComboBox::outlineColourId, style.borderColour);
    };
    for (const auto& [type, style] : guiLayout->styles)
    {
        switch (type)
        {
            case DEFAULTS: break;
            case PILOT:
                setSize(style.bounds.getWidth(), getHeight());
                buttonColours(*this, style);
                break;
            case FILTER_DISP: ApplyComponentStyle(filterDisplay, style); break;
            case PRESET_DISP: ApplyComponentStyle(presetDisplay, style); break;
            default:
                if (auto* button = ButtonOfType(type))
                {
                    button->setBounds(style.bounds);
                    buttonColours(*button, style);
                }
                break;
        }
    }
    repaint();
}

CImageButtonEx* NelvoPilot::ButtonOfType(int type)
{
    switch (type)
    {
        case FILTER_MENU: return &filterMenuButton;
        case FILTER_INFO: return &filterInfoButton;
        case FILTER_PREV: return &filterPrevButton;
        case FILTER_NEXT: return &filterNextButton;
        case PRESET_MENU: return &presetMenuButton;
        case PRESET_INFO: return &presetInfoButton;
        case PRESET_PREV: return &presetPrevButton;
        case PRESET_NEXT: return &presetNextButton;
        case GENERAL_MENU: return &generalMenuButton;
        case GENERAL_INFO: return &generalInfoButton;
        default: return nullptr;
    }
}
