#pragma once

#include "comedi_port.h"

namespace vortaq_comedi {

// The device files through comedilib, opened read-write and non-blocking.
class ComedilibOpener : public DeviceOpener {
public:
    OpenResult open(unsigned index) override;
};

} // namespace vortaq_comedi
