-- wrk script: one ordinary player's exchanges (sync.lua's body) through the trusted proxy as
-- 203.0.113.2, for its latency while another client loads the server.
local common = dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "") .. "common.lua")
common.countAnswersOtherThan(200)

local sent = 0

function request()
  sent = sent + 1
  local body = string.format('{"game":"lexorb","player":"tk_n0rma1p1ayer00000000","device":"normal000001","seq":%d,"delta":1,' ..
    '"inv":["winter-scene","fx-winter"],"seasons":{"winter-2026":{"pts":%d,"free":[0,1],"prem":[]}},' ..
    '"daily":{"last":"2026-12-10","step":1,"total":1},"join":false}', sent, sent)
  return wrk.format("POST", "/api/sync", { ["Content-Type"] = "application/json", ["X-Forwarded-For"] = "203.0.113.2" }, body)
end
