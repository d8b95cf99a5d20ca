// DormantMetaLayer: the meta layer's place while the game runs without it. It keeps the host options
// it is given and offers nothing: no gifts, no looks, no season points are recorded.
#pragma once

#include "meta/MetaLayer.h"

namespace lexorb {

class DormantMetaLayer final : public MetaLayer {
public:
    void init(HostOptions options) override { m_options = std::move(options); }
    void points(int) override { }
    void autoDaily() override { }
    std::string menuHtml() const override { return {}; }

private:
    HostOptions m_options;
};

}
