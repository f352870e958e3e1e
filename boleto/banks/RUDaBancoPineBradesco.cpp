/*
 * Applies Bradesco's number, check digit, barcode and printed fields to titles that travel in
 * Pine's CNAB 400 files. The printed number and the remittance take the digit from the same
 * calculation, so they agree. ResponEmissao decides both the number block and the issuer code of a
 * detail.
 */
#include "boleto/banks/RUDaBancoPineBradesco.h"

#include "boleto/RUDaBoleto.h"

namespace boleto {

TRUDaBancoPineBradesco::TRUDaBancoPineBradesco(TRUDaBanco& owner) : TRUDaBancoPine(owner) {
  Nome = "Bradesco";
  Numero = 237;
  TamanhoMaximoNossoNum = 11;
  TamanhoAgencia = 4;
  TamanhoConta = 6;
  TamanhoCarteira = 2;
  fCorrespondente = true;
  NumeroCorrespondente = 643;
}

std::string TRUDaBancoPineBradesco::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  Modulo.CalculoPadrao();
  Modulo.MultiplicadorFinal = 7;
  Modulo.Documento = t.Carteira() + t.NossoNumero();
  Modulo.Calcular();
  // Remainder 1 would give 11 - 1 = 10, too long for one position, hence P; remainder 0 would give
  // 11 and becomes 0. Remainder 4 gives 7.
  if (Modulo.ModuloFinal == 1) return "P";
  if (Modulo.ModuloFinal == 0) return "0";
  return std::to_string(11 - Modulo.ModuloFinal);
}

std::string TRUDaBancoPineBradesco::MontarCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  const std::string livre = PadLeft(Digits(c.Agencia()), 4, '0') + t.Carteira() + t.NossoNumero() +
                            PadLeft(Right(c.Conta(), 7), 7, '0') + "0";
  return CodigoBarrasComDigito("2379" + FatorDeVencimento(t.Vencimento()) + ValorCodigoBarras(t) + livre);
}

std::string TRUDaBancoPineBradesco::MontarCampoNossoNumero(TRUDaTitulo& t) {
  return t.Carteira() + "/" + t.NossoNumero() + "-" + CalcularDigitoVerificador(t);
}

std::string TRUDaBancoPineBradesco::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  return c.Agencia() + "-" + c.AgenciaDigito + "/" + c.Conta() + "-" + c.ContaDigito;
}

std::string TRUDaBancoPineBradesco::DefineNossoNumeroRemessa(const TRUDaTitulo& t) {
  // With client issue, the 11-digit number plus its digit is zero-filled to 13. The 11 zeros
  // before and 3 blanks after make 27 characters, positions 63-89.
  const std::string numero = Cedente().ResponEmissao != TRUDaResponEmissao::tbCliEmite
                                 ? std::string(13, '0')
                                 : PadLeft(t.NossoNumero() + CalcularDigitoVerificador(t), 13, '0');
  return std::string(11, '0') + numero + "   ";
}

std::string TRUDaBancoPineBradesco::DefineIdentificacaoEmissao(const TRUDaTitulo&) {
  return Cedente().ResponEmissao != TRUDaResponEmissao::tbCliEmite ? "7" : "4";
}

void TRUDaBancoPineBradesco::DefineNossoNumeroTituloRetorno(std::string_view linha, TRUDaTitulo& t) {
  // The base reads its own number first; columns 95-105 then give the correspondent's.
  TRUDaBancoPine::DefineNossoNumeroTituloRetorno(linha, t);
  t.Adicionais().NossoNumeroCorrespondente = Col(linha, 95, static_cast<std::size_t>(TamanhoMaximoNossoNum));
}

}  // namespace boleto
