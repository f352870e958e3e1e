/*
 * Identifies the bank to the boleto component, computes the two check digits of the nosso número
 * and builds the 25-digit ASBACE key that ends the barcode body. MontarCodigoBarras stores the key
 * it builds in fASBACE, and ASBACE() only formats that stored value, so the barcode of a title has
 * to be built before its key is printed. ZerarContadoresRemessa clears the sequence and wallet
 * totals that the CNAB 240 records share.
 */
#include "boleto/banks/RUDaBancoBanestes.h"

#include "boleto/RUDaBoleto.h"

namespace boleto {

TRUDaBancoBanestes::TRUDaBancoBanestes(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Numero = 21;
  Digito = 3;
  Nome = "Banestes";
  TamanhoMaximoNossoNum = 8;
  TamanhoAgencia = 3;
  TamanhoConta = 11;
  TamanhoCarteira = 2;
  LayoutVersaoArquivo = 40;
  LayoutVersaoLote = 40;
  CodigosMoraAceitos = "01239";
}

void TRUDaBancoBanestes::EhObrigatorioAgenciaDV() {}
void TRUDaBancoBanestes::EhObrigatorioContaDV() {}

std::string TRUDaBancoBanestes::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  auto digito = [&](const std::string& doc) {
    Modulo.CalculoPadrao();
    Modulo.MultiplicadorFinal = 13;
    Modulo.Documento = doc;
    Modulo.Calcular();
    return std::to_string(Modulo.DigitoFinal);
  };
  const std::string d1 = digito(t.NossoNumero());
  // The second digit covers the number with the first digit already appended, so the two calls
  // cannot be swapped.
  return d1 + digito(t.NossoNumero() + d1);
}

std::string TRUDaBancoBanestes::MontarCampoNossoNumero(TRUDaTitulo& t) {
  return t.NossoNumero() + "-" + CalcularDigitoVerificador(t);
}

std::string TRUDaBancoBanestes::MontarCampoCodigoCedente(TRUDaTitulo&) {
  return Cedente().Agencia() + "/" + Cedente().Conta();
}

std::string TRUDaBancoBanestes::CalcularCampoASBACE(const TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  const std::string modalidade = c.Modalidade.empty() ? std::string("4") : c.Modalidade;
  std::string chave = Copy(t.NossoNumero(), 1, 8) + Copy(Trim(c.Conta()), 1, 11) + modalidade + "021";
  // The digit test also protects the sums below, which turn characters into numbers by subtracting
  // '0'.
  if (Len(chave) != 23 || Digits(chave) != chave)
    throw ERUDaBoletoException("Título " + Trim(t.NumeroDocumento) +
                               ": nosso número (8 dígitos), conta (11 dígitos) e modalidade (1 dígito) não formam "
                               "a chave ASBACE de 23 dígitos");
  static const char kPesos1[] = "21212121212121212121212";
  static const char kPesos2[] = "765432765432765432765432";
  int soma = 0;
  for (std::size_t i = 0; i < 23; ++i) {
    int p = (chave[i] - '0') * (kPesos1[i] - '0');
    soma += p > 9 ? p - 9 : p;
  }
  // A sum of 37 gives 3, and a sum of 40 gives 0 instead of 10.
  int d1 = soma % 10 == 0 ? 0 : 10 - soma % 10;
  int r;
  // Remainder 1 would need the two-character digit 10, so the first digit moves up by one,
  // wrapping from 9 to 0, and the sum is redone. The first digit has weight 2, so remainder 1
  // becomes 3, or 5 on the wrap, and one retry is enough.
  for (;;) {
    const std::string doc = chave + std::to_string(d1);
    int s = 0;
    for (std::size_t i = 0; i < 24; ++i) s += (doc[i] - '0') * (kPesos2[i] - '0');
    r = s % 11;
    if (r != 1) break;
    d1 = (d1 + 1) % 10;
  }
  return chave + std::to_string(d1) + std::to_string(r == 0 ? 0 : 11 - r);
}

std::string TRUDaBancoBanestes::ASBACE() const {
  const std::string& a = fASBACE;
  return Copy(a, 1, 4) + " " + Copy(a, 5, 4) + " " + Copy(a, 9, 4) + " " + Copy(a, 13, 4) + " " + Copy(a, 17, 4) +
         " " + Copy(a, 21, 4) + " " + Copy(a, 25, 1);
}

std::string TRUDaBancoBanestes::MontarCodigoBarras(TRUDaTitulo& t) {
  fASBACE = CalcularCampoASBACE(t);
  const std::string corpo = "0219" + FatorDeVencimento(t.Vencimento()) + ValorCodigoBarras(t) + fASBACE;
  return CodigoBarrasComDigito(corpo);
}

void TRUDaBancoBanestes::ZerarContadoresRemessa() {
  TRUDaBancoClass::ZerarContadoresRemessa();
  fSequencialRegistro = 0;
  fQuantidadeDesconto = fQuantidadeSimples = fQuantidadeCaucionada = 0;
  fTotalCobrancaDesconto = fTotalCobrancaSimples = fTotalCobrancaCaucionada = rtl::Decimal{};
}

}  // namespace boleto
