-- wrk script: sync exchanges of 1000 players per wrk thread, each exchange the next number of its
-- player, with a realistic body. Reports answers other than 200. A second wrk at the same time takes
-- other players when given a number after `--` (wrk … -- 1).
local alphabet = "0123456789abcdefghjkmnpqrstvwxyz"
local threads = {}
local made = 0

function setup(thread)
  thread:set("threadIndex", made)
  made = made + 1
  table.insert(threads, thread)
end

local function keyOf(n)
  local text = ""
  for _ = 1, 20 do
    local digit = n % 32
    text = alphabet:sub(digit + 1, digit + 1) .. text
    n = math.floor(n / 32)
  end
  return text
end

local sent = 0
failures = 0
local run = 0

function init(args)
  if args[1] then run = tonumber(args[1]) end
end

function request()
  sent = sent + 1
  local player = "tk_" .. keyOf((run * 16 + threadIndex) * 1000000 + sent % 1000 + 7)
  local seq = math.floor(sent / 1000) + 1
  local body = string.format('{"game":"lexorb","player":"%s","device":"bench0000001","seq":%d,"delta":1,' ..
    '"inv":["winter-scene","fx-winter"],"seasons":{"winter-2026":{"pts":%d,"free":[0,1],"prem":[]}},' ..
    '"daily":{"last":"2026-12-10","step":1,"total":1},"join":false}', player, seq, seq)
  return wrk.format("POST", "/api/sync", { ["Content-Type"] = "application/json" }, body)
end

function response(status)
  if status ~= 200 then failures = failures + 1 end
end

function done()
  local total = 0
  for _, thread in ipairs(threads) do total = total + thread:get("failures") end
  print(string.format("answers other than 200: %d", total))
end
