local s = 0
for j = 1, 10 do for i = 1, 5000000 do s = s + i end end
print(s)
