#pragma once
#include "base/Clock.h"
#include "details/Pane.h"
