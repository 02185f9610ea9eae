#pragma once

class ImageView;

// The reset every picture view gets before it shows pictures: picture
// centred, not stretched, aspect as given, scrolling, navigator window,
// clipboard and zoom menu on. The caller fits the picture afterwards when it
// wants to.
void ResetImageView(ImageView& view, bool keepAspect);
