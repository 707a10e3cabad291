#pragma once

#include "document/DocumentServices.h"

namespace boxmoor {

// The document's services as this process has them: the platform services
// installed for the console or the window (a silent run's boxes and progress
// going to the console), the batch state, the settings, the main window and
// the private temporary folder.
DocumentServices AppDocumentServices();

} // namespace boxmoor
