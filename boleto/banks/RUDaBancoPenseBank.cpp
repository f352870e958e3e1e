/*
 * Sets Pense Bank's identity and field widths over TRUDaBancoBrasil and replaces two of its steps,
 * the barcode and the printed assignor code.
 */
#include "boleto/banks/RUDaBancoPenseBank.h"

#include "boleto/RUDaBoleto.h"

namespace boleto {

TRUDaBancoPenseBank::TRUDaBancoPenseBank(TRUDaBanco& owner) : TRUDaBancoBrasil(owner) {
  Digito = 9;
  Nome = "Pense Bank";
  Numero = 1;
  TamanhoMaximoNossoNum = 0;
  TamanhoConta = 12;
  TamanhoAgencia = 4;
  TamanhoCarteira = 2;
  CodigosMoraAceitos = "123";
}

std::string TRUDaBancoPenseBank::MontarCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  const std::string& conv = c.Convenio;
  const std::string nn = FormatarNossoNumero(t);  // refuses an empty agreement or wallet
  const int tam = CalcularTamMaximoNossoNumero(t.Carteira(), t.NossoNumero(), "");
  const std::size_t L = Len(conv);
  std::string livre;
  // The free field must have 25 positions. A six-digit agreement with a 17-digit number gives 6 +
  // 17 + 2; a seven-digit one gives 6 zeros + 17 + 2; otherwise 4 + 8 + 2 leave 11 for the number.
  if ((t.Carteira() == "16" || t.Carteira() == "18") && L == 6 && tam == 17)
    livre = conv + nn + "21";
  else if (L == 7)
    livre = "000000" + nn + t.Carteira();
  else
    livre = nn + PadLeft(Digits(c.Agencia()), 4, '0') + IntZero(StrToIntDef(Digits(c.Conta()), 0), 8) + t.Carteira();
  return CodigoBarrasComDigito(IntZero(Numero, 3) + "9" + FatorDeVencimento(t.Vencimento()) + ValorCodigoBarras(t) +
                               livre);
}

std::string TRUDaBancoPenseBank::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  return c.Agencia() + "/" + std::to_string(StrToIntDef(c.Conta(), 0));
}

}  // namespace boleto
