-- wrk script: an authenticated list call as the client makes it (bearer token + enterprise header).
wrk.method = "GET"
wrk.headers["Authorization"] = "Bearer " .. os.getenv("VELMOR_TOKEN")
wrk.headers["X-Enterprise-Id"] = os.getenv("VELMOR_ORG")
wrk.headers["Accept"] = "application/json"

function done(summary, latency, requests)
  local seconds = summary.duration / 1e6
  io.write(string.format("velmor-bench rps=%.0f p99_ms=%.3f errors=%d non2xx=%d\n",
    summary.requests / seconds, latency:percentile(99) / 1000,
    summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout,
    summary.errors.status))
end
