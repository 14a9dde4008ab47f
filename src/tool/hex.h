// The tool reads a part of its CODE with the code reader of the layer below.
#pragma once

#include "parse/code.h"
