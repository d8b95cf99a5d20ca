-- wrk script: a client sending the costliest exchanges it may, at full speed: one account filled
-- almost to its 32 KB bound, every exchange sending all of it again (30 KB) and getting all of it
-- back. It comes through the trusted proxy as 198.51.100.1. Reports the statuses it got.
local threads = {}
local items = {}
for i = 1, 450 do
  local id = "heavy-item-" .. i .. "-"
  items[i] = '"' .. id .. string.rep("x", 64 - #id) .. '"'
end
local inv = "[" .. table.concat(items, ",") .. "]"
local sent = 0
ok = 0
other = 0

function setup(thread) table.insert(threads, thread) end

function request()
  sent = sent + 1
  local body = string.format('{"game":"lexorb","player":"tk_heavyheavyheavyheavy","device":"heavy0000001","seq":%d,"delta":0,"inv":%s}',
    sent, inv)
  return wrk.format("POST", "/api/sync", { ["Content-Type"] = "application/json", ["X-Forwarded-For"] = "198.51.100.1" }, body)
end

function response(status)
  if status == 200 then ok = ok + 1 else other = other + 1 end
end

function done()
  local good, bad = 0, 0
  for _, thread in ipairs(threads) do good = good + thread:get("ok"); bad = bad + thread:get("other") end
  print(string.format("heavy answers: %d of 200, %d other", good, bad))
end
