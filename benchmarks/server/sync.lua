-- wrk script: sync exchanges of 1000 players per wrk thread, each exchange the next number of its
-- player, with a realistic body. Reports answers other than 200. A second wrk at the same time takes
-- other players when given a number after `--` (wrk … -- 1).
local common = dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "") .. "common.lua")
common.countAnswersOtherThan(200)

local sent = 0
local run = 0

function init(args)
  if args[1] then run = tonumber(args[1]) end
end

function request()
  sent = sent + 1
  local player = "tk_" .. common.keyOf((run * 16 + threadIndex) * 1000000 + sent % 1000 + 7)
  local seq = math.floor(sent / 1000) + 1
  local body = string.format('{"game":"lexorb","player":"%s","device":"bench0000001","seq":%d,"delta":1,' ..
    '"inv":["winter-scene","fx-winter"],"seasons":{"winter-2026":{"pts":%d,"free":[0,1],"prem":[]}},' ..
    '"daily":{"last":"2026-12-10","step":1,"total":1},"join":false}', player, seq, seq)
  return wrk.format("POST", "/api/sync", { ["Content-Type"] = "application/json" }, body)
end
