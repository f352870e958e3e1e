// SimplISS 2.03 (every RPS and the lot signed): the same two measures as the other ABRASF
// 2.x families.
// Printed, not asserted.
#include "bench/nfse_lote_v2.h"

int main() {
  nfse_bench::MedirFamiliaV2(3543402, "Nome=Ribeirao Preto\nUF=SP\nProvedor=SimplISS\nVersao=2.03", "SimplISS 2.03");
  return 0;
}
