#pragma once
// The image tag: "<img ", one piece per filled field in a fixed order, ">".

#include <QString>

namespace Tavix {

enum class ImageAlign { Top, Middle, Bottom };

struct ImageTagFields {
    QString dynsrc;
    bool dynsrcControls = false;
    QString src;
    bool isMap = false;
    QString useMap;
    QString border;
    QString width;
    QString height;
    QString loop;
    bool loopInfinite = false;
    QString alt;
    ImageAlign align = ImageAlign::Top;
};

// A text counts as filled when it holds anything, blanks included; texts go
// in unchanged. Every attribute piece ends in one blank.
QString buildImageTag(const ImageTagFields &fields);

} // namespace Tavix
