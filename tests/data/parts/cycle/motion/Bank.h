#pragma once
#include "capture/Sound.h"
