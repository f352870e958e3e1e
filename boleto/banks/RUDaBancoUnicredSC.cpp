/*
 * Puts UNICRED titles into Bradesco's form: the free field of the barcode, the numeric document
 * kind and the CNAB 400 detail line, with the UNICRED class it derives from supplying the rest.
 * GerarRegistroTransacao400 leads the work: it obtains the nosso número and its digit, checks the
 * values whose width is fixed, fills one 400-column record and appends it to the remittance. An
 * instruction record follows only when there is text for one.
 */
#include "boleto/banks/RUDaBancoUnicredSC.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/DetalheBradesco400.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

// The base constructor has already run when this body starts, so these values win over any it gave
// the same inherited members.
TRUDaBancoUnicredSC::TRUDaBancoUnicredSC(TRUDaBanco& owner) : TRUDaBancoUnicredRS(owner) {
  Numero = 237;
  Digito = 2;
  Nome = "BRADESCO";
  TamanhoMaximoNossoNum = 11;
  TamanhoAgencia = 4;
  TamanhoConta = 7;
  TamanhoCarteira = 3;
  CodParametroMovimento = "MX";
  ModuloMultiplicadorFinal = 7;
}

// The widths add up to 25: agency 4, wallet 2, nosso número 11, account 7 and the closing zero.
// Wallet "009" enters as "09". Changing TamanhoAgencia would shift everything after it.
std::string TRUDaBancoUnicredSC::DefineCampoLivreCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  return PadLeft(Digits(c.Agencia()), static_cast<std::size_t>(TamanhoAgencia), '0') +
         PadLeft(Copy(t.Carteira(), 2, 2), 2, '0') + PadLeft(t.NossoNumero(), 11, '0') +
         PadLeft(Right(c.Conta(), 7), 7, '0') + "0";
}

// An unmatched kind comes back as the title holds it, untrimmed. So "DM " gives "01", "99" passes
// through as a ready code, and "ABC" keeps its three characters.
std::string TRUDaBancoUnicredSC::DefineEspecieDoc(const TRUDaTitulo& t) {
  static const char* const kEspecies[][2] = {{"DM", "01"},  {"NP", "02"}, {"NS", "03"}, {"CS", "04"}, {"REC", "05"},
                                              {"LC", "10"},  {"ND", "11"}, {"DS", "12"}, {"OU", "99"}};
  const std::string e = Trim(t.EspecieDoc);
  for (const auto& k : kEspecies)
    if (e == k[0]) return k[1];
  return t.EspecieDoc;
}

void TRUDaBancoUnicredSC::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  std::string nossoNumero, digito;
  NossoNumeroEDigitoRemessa(nossoNumero, digito, t);
  const std::string mensagem = !t.Mensagem.empty() ? t.Mensagem[0] : std::string();
  // Column 37 has room for a single character. The check runs before the record is built, so a
  // refused title leaves remessa untouched.
  if (Len(c.ContaDigito) != 1) throw ERUDaBoletoException("Dígito da conta deve ter um caractere: \"" + c.ContaDigito + "\"");
  const std::string especie = DefineEspecieDoc(t);
  // Only the length is tested, so an unlisted two-character kind still goes into the record.
  if (Len(especie) != 2)
    throw ERUDaBoletoException("Espécie de documento \"" + t.EspecieDoc + "\" não cabe no registro CNAB 400");

  TRegistroCNAB r("detalhe tipo 1", &t);
  // Agency and account pass through numbers: account "1234-5" is stripped to 12345 and written
  // "0012345", and text with no digits becomes zeros.
  r(1, 1, "1", "Identificação")(2, 19, Replicate(' ', 19), "Brancos")(21, 1, "0", "Zero")(22, 3, "009", "Carteira")
   (25, 1, "0", "Zero")(26, 4, IntZero(StrToIntDef(Digits(c.Agencia()), 0), 4), "Agência")
   (30, 7, IntZero(StrToIntDef(Digits(c.Conta()), 0), 7), "Conta")(37, 1, c.ContaDigito, "Dígito da conta");
  // Bradesco's detail with wallet 009, the client issuing, the fine as the title gives it
  // and the address without its complement and district.
  CamposBradesco400(r, t,
                    {.seuNumero = t.SeuNumero,
                     .multa = MultaBradesco400(t, t.PercentualMulta.isPositive()
                                                      ? IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 4)
                                                      : std::string("0000")),
                     .nossoNumero = PadLeft(nossoNumero, 11, '0'),
                     .digito = PadLeft(digito, 1, '0'),
                     .emissao = "2",
                     .ocorrencia = TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo),
                     .especie = especie,
                     .instrucoes = InstrucoesProtestoBaixa(t),
                     .tipoPagador = CodigoTipoPessoaSacado(t),
                     .endereco = s.Logradouro + " " + s.Numero});
  // The sequence number is taken before the push: with one line already in remessa, this detail is
  // numbered 000002.
  r(315, 12, PadRight(mensagem, 12), "Mensagem")(327, 8, PadRight(s.CEP, 8), "CEP")(335, 20, PadRight(s.Bairro, 20), "Bairro")
   (355, 38, PadRight(s.Cidade, 38), "Cidade")(393, 2, PadRight(s.UF, 2), "UF")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
  // Must follow the push above, because the size handed over has to count the detail just added.
  const std::string instrucoes = MontaInstrucoesCNAB400(t, static_cast<int>(remessa.size()));
  if (!instrucoes.empty()) remessa.push_back(MaiusculasAcentuadasDoRegistro(instrucoes));
}

}  // namespace boleto
