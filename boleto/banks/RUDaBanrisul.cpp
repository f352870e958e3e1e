/*
 * Sets the bank's constants and builds a title's printed fields and barcode around one routine
 * that derives two linked check digits from a numeric key. The nosso número field, the barcode
 * free field and the CNAB records take their digits from it. A LayoutVersaoArquivo above 102
 * changes how the assignor code is printed and cut for the barcode. The remittance counters zeroed
 * here are shared with the CNAB writers, which add to them title by title and print them in the
 * trailers.
 */
#include "boleto/banks/RUDaBanrisul.h"

#include "boleto/RUDaBoleto.h"

namespace boleto {

TRUDaBanrisul::TRUDaBanrisul(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Numero = 41;
  Digito = 8;
  Nome = "Banrisul";
  TamanhoMaximoNossoNum = 8;
  TamanhoAgencia = 4;
  TamanhoConta = 12;
  TamanhoCarteira = 1;
  LayoutVersaoArquivo = 40;
  LayoutVersaoLote = 20;
  CodigosMoraAceitos = "01";
  OrientacoesBanco.clear();
  OrientacoesBanco.push_back("SAC       BANRISUL - 0800 646 1515\r\nOUVIDORIA BANRISUL - 0800 644 2200");
}

void TRUDaBanrisul::EhObrigatorioAgenciaDV() {}

std::string TRUDaBanrisul::CalculaDigitosChaveASBACE(const std::string& chave) {
  for (char c : chave)
    if (c < '0' || c > '9') throw ERUDaBoletoException("'" + chave + "' is not a valid integer value");
  int soma = 0;
  bool dois = true;
  for (auto it = chave.rbegin(); it != chave.rend(); ++it) {
    int p = (*it - '0') * (dois ? 2 : 1);
    if (p > 9) p -= 9;
    soma += p;
    dois = !dois;
  }
  int d1 = soma % 10 == 0 ? 0 : 10 - soma % 10;
  // Remainder 1 would need the digit 10, so the first digit moves on and the sum is redone. Key
  // 00000016 gives d1 = 6 and s = 12 + 18 + 4 = 34, remainder 1; with d1 = 7, s = 36, remainder 3,
  // and the result is "78". The new remainder is 3, or 5 when 9 wraps to 0, so a second pass ends
  // the loop.
  for (;;) {
    const std::string doc = chave + std::to_string(d1);
    int s = 0, peso = 2;
    for (auto it = doc.rbegin(); it != doc.rend(); ++it) {
      s += (*it - '0') * peso;
      peso = peso == 7 ? 2 : peso + 1;
    }
    const int r = s % 11;
    if (r == 1) {
      d1 = (d1 + 1) % 10;
      continue;
    }
    return std::to_string(d1) + std::to_string(r == 0 ? 0 : 11 - r);
  }
}

std::string TRUDaBanrisul::MontarCampoNossoNumero(TRUDaTitulo& t) {
  const std::string k = PadLeft(t.NossoNumero(), 8, '0');
  return k + "." + CalculaDigitosChaveASBACE(k);
}

std::string TRUDaBanrisul::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  if (LayoutVersaoArquivo > 102) return Len(c.CodigoCedente) == 13 ? c.CodigoCedente : c.Agencia() + c.CodigoCedente;
  std::string r = Copy(c.Agencia(), 1, 4);
  if (!c.AgenciaDigito.empty()) r += "-" + c.AgenciaDigito;
  return r + "/" + Copy(c.CodigoCedente, 1, 6) + "." + Copy(c.CodigoCedente, 7, 1) + "." + Copy(c.CodigoCedente, 8, 2);
}

std::string TRUDaBanrisul::MontarCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  std::string codigo = c.CodigoCedente;
  if (LayoutVersaoArquivo > 102 && Len(codigo) == 13) codigo = Copy(codigo, 5, 9);
  // One digit for the issuer, "1", four of branch, seven of assignor code, eight of nosso número
  // and "40" make 23; the two check digits bring the free field to 25.
  const std::string chave = std::string(c.ResponEmissao == TRUDaResponEmissao::tbCliEmite ? "2" : "1") + "1" +
                            PadLeft(Copy(Trim(c.Agencia()), 1, 4), 4, '0') + PadLeft(Digits(codigo), 7, '0') +
                            PadLeft(t.NossoNumero(), 8, '0') + "40";
  const std::string corpo = "0419" + FatorDeVencimento(t.Vencimento()) + ValorCodigoBarras(t) +
                            chave + CalculaDigitosChaveASBACE(chave);
  return CodigoBarrasComDigito(corpo);
}

void TRUDaBanrisul::ZerarContadoresRemessa() {
  TRUDaBancoClass::ZerarContadoresRemessa();
  fSequencia240 = 0;
  fTotal240 = rtl::Decimal{};
  FiQtdSegmentoR = 0;
  fTotal400 = rtl::Decimal{};
}

}  // namespace boleto
