#pragma once
#include "store/Model.h"
