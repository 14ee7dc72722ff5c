// The E57 reading layer in one include: image file, nodes, buffers, compressed-vector reader and
// exception, with the names and behaviour of the published libE57Format API as far as used here.
#pragma once

#include "platform/e57/compressedvectorreader.h"
#include "platform/e57/e57exception.h"
#include "platform/e57/e57types.h"
#include "platform/e57/imagefile.h"
#include "platform/e57/node.h"
#include "platform/e57/sourcedestbuffer.h"
