-- wrk script: sync exchanges of full accounts, 200 players per wrk thread, each exchange the next
-- number of its player, carrying every item an account may own (512, ids of 20 to 64 characters) and
-- 71 seasons with claims: about 30 KB each way, the season points rising so that every exchange
-- writes the state back. What the database thread does per exchange is then mostly the stored
-- state's reading and writing. Reports answers other than 200.
local common = dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "") .. "common.lua")
common.countAnswersOtherThan(200)

local slots = { "scene", "letters", "fx", "frame", "tile", "board", "sound", "badge" }
local items = {}
for i = 0, 511 do
  local id = slots[i % 8 + 1] .. "-" .. i .. "-"
  local length = 20 + (i * 7) % 45
  items[#items + 1] = '"' .. id .. string.rep("q", length - #id) .. '"'
end
local inv = "[" .. table.concat(items, ",") .. "]"
local seasons = {}
for _, id in ipairs({ "winter", "spring", "summer", "autumn", "newyear", "halloween", "ramadan", "eid", "eidadha", "extra" }) do
  for year = 2027, 2033 do
    seasons[#seasons + 1] = string.format('"%s-%d":{"pts":%d,"free":[0,1,2,3,4,5,6,7,8,9],"prem":[1,3,5,7,9]}', id, year, 3300 + year)
  end
end
local otherSeasons = table.concat(seasons, ",")

local sent = 0

function request()
  sent = sent + 1
  local player = "tk_" .. common.keyOf(threadIndex * 1000000 + sent % 200 + 11)
  local seq = math.floor(sent / 200) + 1
  local body = string.format('{"game":"lexorb","player":"%s","device":"bench0000001","seq":%d,"delta":1,"inv":%s,' ..
    '"seasons":{"winter-2026":{"pts":%d,"free":[0,1,2,3,4,5,6,7,8,9],"prem":[1,3,5,7,9]},%s},' ..
    '"daily":{"last":"2026-12-10","step":4,"total":365},"join":false}', player, seq, inv, seq, otherSeasons)
  return wrk.format("POST", "/api/sync", { ["Content-Type"] = "application/json" }, body)
end
