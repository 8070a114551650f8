#pragma once
// Which kind of item the random pick grants. The numbers match ShopItemType for the two
// catalogs, so openers pass the same value for both ([BoxType, ShopItemType]).
enum class BoxType : int { Role = 0, Platform = 1, Star = 2 };
