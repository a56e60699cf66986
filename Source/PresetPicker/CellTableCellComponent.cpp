/*
 * One view per visible cell line slot, reused while scrolling. The viewport calls update with the
 * cell to show; paint and the tooltip then ask the model, and the model may supply a custom
 * component that fills the view. Presses and releases turn into selection changes through the
 * owner's selectCellsBasedOnModifierKeys, followed by the model's cellClicked. The flags
 * isDragging and selectCellOnMouseUp carry one gesture from mouseDown through mouseDrag to
 * mouseUp.
 */
#include "CellTable.h"

CellTable::CellComponent::CellComponent(CellTable& table) : owner(table) {}

CellTable::CellComponent::~CellComponent()
{
    customComponent.reset();
}

void CellTable::CellComponent::update(int newCell, bool isSelected)
{
    if (cell != newCell || selected != isSelected)
    {
        // Repaints only when the cell or its state changed; the cursor and the custom component
        // are refreshed on every call.
        repaint();
        cell = newCell;
        selected = isSelected;
    }

    if (auto* model = owner.model)
    {
        setMouseCursor(model->getMouseCursorForCell(cell));
        // The current custom component is handed to the model, and the view takes ownership of
        // whatever comes back, which may be the same one, another one or null.
        auto* shown = model->refreshComponentForCell(cell, selected, customComponent.release());
        customComponent.reset(shown);
        if (shown != nullptr)
        {
            addAndMakeVisible(shown);
            // It fills the cell; resized keeps it that way.
            shown->setBounds(getLocalBounds());
        }
    }
}

void CellTable::CellComponent::mouseDown(const juce::MouseEvent& event)
{
    isDragging = false;
    // Cleared on each press so that nothing from an earlier gesture carries over.
    selectCellOnMouseUp = false;

    if (event.mods.isRightButtonDown() || !isEnabled())
        return;

    // Only an unselected cell under select-on-press is selected at once. Every other left press
    // defers to the release; with selectOnMouseDown off, as in the presets table, that means every
    // press.
    if (owner.selectOnMouseDown && !selected)
    {
        // Copied, because the model may give this view another cell while it is told.
        const int clickedCell = cell;
        // The model may change the table while it is told; the view may then show another cell.
        juce::Component::SafePointer<CellTable> table(&owner);
        owner.selectCellsBasedOnModifierKeys(clickedCell, event.mods, false);
        if (table != nullptr && table->model != nullptr)
            table->model->cellClicked(clickedCell, event);
    }
    else
    {
        // A press on a selected cell keeps a multiple selection intact, so that it can be dragged.
        selectCellOnMouseUp = true;
    }
}

void CellTable::CellComponent::mouseUp(const juce::MouseEvent& event)
{
    const int clickedCell = cell;
    juce::Component::SafePointer<CellTable> table(&owner);

    // The right button leaves the selection alone; CellTableEx turns this call into a popup.
    if (event.mods.isRightButtonDown())
    {
        // The model opens its menu from it; the selection stays as it is.
        if (isEnabled() && owner.model != nullptr)
            owner.model->cellClicked(clickedCell, event);
        return;
    }

    // Nothing is selected here after a drag, for a press that already selected, or while disabled.
    if (!selectCellOnMouseUp || isDragging || !isEnabled())
        return;

    if (!owner.selectOnMouseUpOutsideCell && !getScreenBounds().contains(event.getScreenPosition()))
    {
        selectCellOnMouseUp = false;
        return;
    }

    // true marks this as the release, so a press that kept a multiple selection now applies the
    // plain click.
    owner.selectCellsBasedOnModifierKeys(clickedCell, event.mods, true);
    if (table != nullptr && table->model != nullptr)
        table->model->cellClicked(clickedCell, event);
}

void CellTable::CellComponent::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (isEnabled() && owner.model != nullptr)
        owner.model->cellDoubleClicked(cell, event);
}

void CellTable::CellComponent::mouseDrag(const juce::MouseEvent& event)
{
    auto* model = owner.model;
    // A drag starts at most once per gesture; isDragging stays set until the next press.
    if (isDragging || !event.mouseWasDraggedSinceMouseDown() || model == nullptr || !isEnabled())
        return;

    juce::SparseSet<int> cells;
    // With select-on-press, the press already selected the cell. A selected cell drags the whole
    // selection, and an unselected cell, whose selection waits for a release that the drag
    // cancels, drags only itself.
    if (owner.selectOnMouseDown || selected)
        cells = owner.selection;
    else
        cells.addRange({cell, cell + 1});
    if (cells.isEmpty())
        return;

    const juce::var description = model->getDragSourceDescription(cells);
    // A void or empty-string description means the model refuses the drag.
    if (description.isVoid() || (description.isString() && description.toString().isEmpty()))
        return;

    // Set also when no container takes the drag, so that the release ends this gesture.
    isDragging = true;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (container == nullptr)
        return;

    int imageX = 0;
    int imageY = 0;
    const juce::Image image = owner.createSnapshotOfCells(cells, imageX, imageY);
    // The offset runs from the mouse to the image corner, both in table coordinates. Example:
    // corner (0, 44) and mouse (30, 50) give (-30, -6).
    const auto offset = juce::Point<int>(imageX, imageY) - event.getEventRelativeTo(&owner).getPosition();
    // false keeps the drag inside this application's windows; the table is the source component.
    container->startDragging(description, &owner, juce::ScaledImage(image), false, &offset, &event.source);
}

void CellTable::CellComponent::paint(juce::Graphics& g)
{
    // A view without a cell (-1) paints nothing.
    if (owner.model != nullptr && cell >= 0)
        owner.model->paintCell(cell, g, getWidth(), getHeight(), selected);
}

void CellTable::CellComponent::resized()
{
    if (customComponent != nullptr)
        customComponent->setBounds(getLocalBounds());
}

juce::String CellTable::CellComponent::getTooltip()
{
    return owner.model != nullptr ? owner.model->getTooltipForCell(cell) : juce::String();
}
