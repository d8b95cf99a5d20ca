-- wrk script: the daily hello as the page sends it. Reports answers other than 204.
local threads = {}
failures = 0

function setup(thread) table.insert(threads, thread) end

wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.body = '{"g":"lexorb","p":"web","n":0}'

function response(status)
  if status ~= 204 then failures = failures + 1 end
end

function done()
  local total = 0
  for _, thread in ipairs(threads) do total = total + thread:get("failures") end
  print(string.format("answers other than 204: %d", total))
end
