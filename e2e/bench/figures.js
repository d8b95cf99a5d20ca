// How the page benchmarks print their figures: quantiles of a list of times in milliseconds.

export const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

export const ms = (value, digits = 3) => `${value.toFixed(digits)} ms`;

// "median …, p95 …, max …" of a list of times.
export const summary = (values, digits = 3) =>
  `median ${ms(quantile(values, 0.5), digits)}, p95 ${ms(quantile(values, 0.95), digits)}, max ${ms(Math.max(...values), digits)}`;
