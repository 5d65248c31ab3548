// The scroll view's group: its content's ranges kept apart from its own (which shrink to 32 points unless an
// option sizes them), and placements that show a bar wherever the room given is smaller than the content.
#include <algorithm>

#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
// Measures and places a scroll view over four passes: width range, horizontal placement, height
// range, vertical placement. The range passes record what the content needs and then publish a
// smaller range for the group itself; the placement passes compare the room given with the
// recorded minimum to decide how large the content is laid out. The order matters, since the
// height pass reads the horizontal bar flag that horizontal placement sets, and vertical placement
// may rerun the two middle passes.
constexpr float kShrunkSize = 32.0f;
} // namespace

void ScrollLayoutGroup::Construct()
{
    scrollsHorizontally = true;
    scrollsVertically = true;
    GUILayoutGroup::Construct();
}

void ScrollLayoutGroup::ComputeWidthRange()
{
    // Saved first because the base pass leaves its result in these same fields; zero stands for no
    // size given.
    const float givenMin = widthMin, givenMax = widthMax;
    if (scrollsHorizontally)
        widthMin = widthMax = 0.0f;
    GUILayoutGroup::ComputeWidthRange();
    contentMinWidth = widthMin;
    contentMaxWidth = widthMax;
    if (!scrollsHorizontally)
        return;
    // With no size given, content measuring 200 publishes 32 and content measuring 20 keeps 20; a
    // given minimum of 50 publishes 50.
    if (givenMin != 0.0f)
        widthMin = givenMin;
    else if (widthMin > kShrunkSize)
        widthMin = kShrunkSize;
    if (givenMax != 0.0f)
    {
        widthMax = givenMax;
        widthStretch = 0;
    }
}

void ScrollLayoutGroup::PlaceHorizontally(float x, float width)
{
    float inner = width;
    if (showsVerticalBar)
        inner -= verticalBarStyle->get_fixedWidth() + float(verticalBarStyle->get_outerMargin()->get_left());
    if (scrollsHorizontally && inner < contentMinWidth)
    {
        showsHorizontalBar = true;
        widthMin = contentMinWidth;
        widthMax = contentMaxWidth;
        GUILayoutGroup::PlaceHorizontally(x, contentMinWidth);
        // The base call placed the group at the content's width, so the visible width is put back:
        // room 100 with content 250 scrolls 250 inside a rectangle of 100.
        placedRect.width = width;
        viewWidth = contentMinWidth;
        return;
    }
    showsHorizontalBar = false;
    if (scrollsHorizontally)
    {
        widthMin = contentMinWidth;
        widthMax = contentMaxWidth;
    }
    GUILayoutGroup::PlaceHorizontally(x, inner);
    placedRect.width = width;
    viewWidth = inner;
}

void ScrollLayoutGroup::ComputeHeightRange()
{
    const float givenMin = heightMin, givenMax = heightMax;
    if (scrollsVertically)
        heightMin = heightMax = 0.0f;
    GUILayoutGroup::ComputeHeightRange();
    contentMinHeight = heightMin;
    contentMaxHeight = heightMax;
    // Added only after the content's range is recorded, which keeps the bar out of
    // contentMinHeight.
    if (showsHorizontalBar)
    {
        const float bar = horizontalBarStyle->get_fixedHeight() + float(horizontalBarStyle->get_outerMargin()->get_top());
        heightMin += bar;
        heightMax += bar;
    }
    if (!scrollsVertically)
        return;
    if (givenMin != 0.0f)
        heightMin = givenMin;
    else if (heightMin > kShrunkSize)
        heightMin = kShrunkSize;
    if (givenMax != 0.0f)
    {
        heightMax = givenMax;
        heightStretch = 0;
    }
}

void ScrollLayoutGroup::PlaceVertically(float y, float height)
{
    float inner = height;
    if (showsHorizontalBar)
        inner -= horizontalBarStyle->get_fixedHeight() + float(horizontalBarStyle->get_outerMargin()->get_top());
    if (scrollsVertically && inner < contentMinHeight)
    {
        if (!showsHorizontalBar && !showsVerticalBar)
        {
            // The vertical bar takes its width off the content's room: placed again, narrower.
            viewWidth = std::max(placedRect.width - verticalBarStyle->get_fixedWidth() -
                                     float(verticalBarStyle->get_outerMargin()->get_left()),
                                 contentMinWidth);
            // The second placement overwrites the rectangle's width with the narrower one, while
            // the group must still cover its full width.
            const float kept = placedRect.width;
            VirtualPlaceHorizontally(placedRect.x, viewWidth);
            VirtualComputeHeightRange();
            placedRect.width = kept;
        }
        // The content's range stands in for the group's own during the base placement and is
        // swapped back afterwards.
        const float savedMin = heightMin, savedMax = heightMax;
        heightMin = contentMinHeight;
        heightMax = contentMaxHeight;
        GUILayoutGroup::PlaceVertically(y, contentMinHeight);
        heightMin = savedMin;
        heightMax = savedMax;
        placedRect.height = height;
        viewHeight = contentMinHeight;
        return;
    }
    if (scrollsVertically)
    {
        heightMin = contentMinHeight;
        heightMax = contentMaxHeight;
    }
    GUILayoutGroup::PlaceVertically(y, inner);
    placedRect.height = height;
    viewHeight = inner;
}
} // namespace QuarnEngine
