/*
 * Turns a title's invoice list into CNAB 400 records by building 80-column blocks and letting
 * TRegistroCNAB check that everything adds up to 400.
 */
#include "boleto/banks/RegistrosNotasFiscais400.h"

#include "boleto/banks/RegistroCNAB.h"

namespace boleto {

void GerarRegistrosNotasFiscais400(const TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaListadeNFes& notas = t.ListaDadosNFe();
  auto bloco = [&](int i) {
    // Reached through i + 1 or i + 2: four invoices give a second record with two filler blocks,
    // while an empty list gives no record.
    if (i >= notas.Count()) return Replicate(' ', 15) + Replicate('0', 65);
    const TRUDaDadosNFe& n = notas[i];
    // 15 + 13 + 8 + 44 = 80 columns; a value of 1234.56 is written as 0000000123456.
    return PadRight(n.NumNFe, 15) + IntZero(n.ValorNFe.scaled(2, rtl::Rounding::HalfEven), 13) + DataOuZeros(n.EmissaoNFe, "ddmmyyyy") +
           PadLeft(n.ChaveNFe, 44, '0');
  };
  for (int i = 0; i < notas.Count(); i += 3) {
    TRegistroCNAB r("notas fiscais tipo 4", &t);
    r(1, 1, "4", "Identificação")(2, 80, bloco(i), "Nota fiscal 1")(82, 80, bloco(i + 1), "Nota fiscal 2")
     (162, 80, bloco(i + 2), "Nota fiscal 3")(242, 153, Replicate(' ', 153), "Brancos")
     (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
    remessa.push_back(r.Texto(400));
  }
}

}  // namespace boleto
