/*
 * Resets a picture view through its own reset, passing the aspect flag.
 */
#include "widgets/ViewReset.h"

#include "widgets/ImageView.h"

void ResetImageView(ImageView& view, bool keepAspect)
{
    view.reset(keepAspect);
}
