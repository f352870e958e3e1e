/*
 * Builds the bar code, title number and 400-column remittance of a title, and reads the bank's
 * return file back into titles. A remittance grows in a TStringList as header, title records and
 * trailer, and the size of that list supplies the sequence number from the second record on. On
 * the way back, LerHeaderRetorno400 checks whose file it is before LerDetalheRetorno400 copies a
 * line's columns into a title. Two constant tables translate between occurrence types and bank
 * codes. The year of issue and the check digit are shared by the printed number and the bar code,
 * so both depend on the title's document date.
 */
#include "boleto/banks/RUDaBancoSafraBradesco.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoSafraMotivos.h"
#include "boleto/banks/DetalheBradesco400.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/TabelaCodigos.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;

// Amounts travel as whole cents without a separator, zero-filled to n digits. Half-even rounding
// sends an exact half to the even cent: 12.345 is 1234.5 cents and becomes 1234, or
// "0000000001234" with n = 13.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }

// Used in both directions and for texts, so a code, its type and its description must stay on the
// same row. Code 6, for instance, reads as toRetornoLiquidado and prints as "06-Liquidacao
// Normal".
constexpr tabela::Ocorrencia kRetorno[] = {
    {2, TO::toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {3, TO::toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {6, TO::toRetornoLiquidado, "06-Liquidacao Normal"},
    {7, TO::toRetornoLiquidadoParcialmente, "07-Liquidacao Parcial"},
    {9, TO::toRetornoBaixaAutomatica, "09-Baixado Automaticamente"},
    {10, TO::toRetornoBaixadoInstAgencia, "10-Baixado Conforme Instrucoes"},
    {11, TO::toRetornoTituloEmSer, "11-Titulos em Ser (Para Arquivo Mensal)"},
    {12, TO::toRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
    {13, TO::toRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {14, TO::toRetornoVencimentoAlterado, "14-Vencimento Alterado"},
    {15, TO::toRetornoLiquidadoEmCartorio, "15-Liquidacao em Cartorio"},
    {16, TO::toRetornoBaixadoFrancoPagamento, "16-Baixado por Entrega Franco de Pagamento"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-Confirmacao de Instrucao de Protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20-Confirmacao de Instrucao de Sustacao de Protesto"},
    {23, TO::toRetornoEncaminhadoACartorio, "23-Titulo Enviado a Cartorio"},
    {40, TO::toRetornoBaixaPorProtesto, "40-Baixa de Titulo Protestado"},
    {41, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, "41-Liquidacao de Titulo Baixado"},
    {42, TO::toRetornoRetiradoDeCartorio, "42-Titulo Retirado do Cartorio"},
    {43, TO::toRetornoDespesasProtesto, "43-Despesa de Cartorio"},
};

// Code 1, registration, has no row: writers start from "01" and readers fall back to
// toRemessaRegistrar, so a type or code absent here ends up as a registration.
constexpr tabela::CodigoTipo kRemessa[] = {
    {2, TO::toRemessaBaixar},
    {4, TO::toRemessaConcederAbatimento},
    {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento},
    {7, TO::toRemessaAlterarUsoEmpresa},
    {8, TO::toRemessaAlterarSeuNumero},
    {9, TO::toRemessaProtestar},
    {10, TO::toRemessaNaoProtestar},
    {11, TO::toRemessaDispensarJuros},
    {16, TO::toRemessaCobrarJurosMora},
    {31, TO::toRemessaAlterarValorTitulo},
};

// Abbreviations are matched in any letter case, so "dm" gives "01". Any other two-character text,
// such as a code already in the bank's form, is returned as given. Other lengths throw, because
// the value has to fill exactly two columns.
std::string especie(const std::string& e) {
  const std::string u = UpperCase(e);
  if (u == "DM") return "01";
  if (u == "NP") return "02";
  if (u == "NS") return "03";
  if (u == "RC") return "05";
  if (u == "DS") return "09";
  if (Len(e) != 2) throw ERUDaBoletoException("Espécie de documento \"" + e + "\" não cabe no registro CNAB 400");
  return e;
}

// The year of issue, part of the title number: a title without its date of issue has none.
std::string anoDocumento(const TRUDaTitulo& t) {
  // The check digit, the printed number and the bar code all embed these two digits, so a missing
  // date stops them rather than yielding a number with a gap.
  if (t.DataDocumento.isNull())
    throw ERUDaBoletoException("Safra via Bradesco: data do documento não informada (o ano compõe o nosso número)");
  return FormatDate(t.DataDocumento, "yy");
}

// A day of "00" is how a date field filled with zeros is recognised. It becomes a null date and is
// not passed to the parser.
rtl::Date dataSeInformada(const std::string& ddmmyy) {
  return Copy(ddmmyy, 1, 2) == "00" ? rtl::Date{} : ParseDDMMYY(ddmmyy);
}
}  // namespace

TRUDaBancoSafraBradesco::TRUDaBancoSafraBradesco(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Digito = 2;
  Nome = "Banco Safra";
  // This number opens the bar code, whereas NumeroCorrespondente is what the return header must
  // carry in columns 77 to 79. TamanhoAgencia and TamanhoConta also set how many columns
  // LerHeaderRetorno400 cuts for the agency and the account.
  Numero = 237;
  TamanhoMaximoNossoNum = 9;
  TamanhoAgencia = 4;
  TamanhoConta = 7;
  TamanhoCarteira = 2;
  NumeroCorrespondente = 422;
}

void TRUDaBancoSafraBradesco::ZerarContadoresRemessa() {
  TRUDaBancoClass::ZerarContadoresRemessa();
  fQuantidadeTitulos400 = 0;
  fValorTotal400 = rtl::Decimal();
}

// Modulo 11 with weights up to 7 over portfolio, two-digit year and title number. The digit is 11
// minus the remainder, so 4 gives "7". Remainder 1 would give 10, which does not fit one
// character, and becomes "P"; remainder 0 would give 11 and becomes "0".
std::string TRUDaBancoSafraBradesco::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  Modulo.CalculoPadrao();
  Modulo.MultiplicadorFinal = 7;
  Modulo.Documento = t.Carteira() + anoDocumento(t) + t.NossoNumero();
  Modulo.Calcular();
  const int resto = Modulo.ModuloFinal;
  if (resto == 1) return "P";
  if (resto == 0) return "0";
  return std::to_string(11 - resto);
}

std::string TRUDaBancoSafraBradesco::MontarCampoNossoNumero(TRUDaTitulo& t) {
  return t.Carteira() + "/" + anoDocumento(t) + " " + t.NossoNumero() + "-" +
         CalcularDigitoVerificador(t);
}

std::string TRUDaBancoSafraBradesco::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  return c.Agencia() + "-" + c.AgenciaDigito + "/" + c.Conta() + "-" + c.ContaDigito;
}

// After bank, currency 9, due factor and value comes the free field: agency 4, portfolio 2, year
// 2, title number 9, account 7 and a final zero, 25 digits in all. Portfolio and title number are
// not padded here, so they must already have their full length. Only the last seven digits of a
// longer account are used.
std::string TRUDaBancoSafraBradesco::MontarCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  return CodigoBarrasComDigito(std::to_string(Numero) + "9" + FatorDeVencimento(t.Vencimento()) +
                               ValorCodigoBarras(t) + PadLeft(Digits(c.Agencia()), 4, '0') + t.Carteira() +
                               anoDocumento(t) + t.NossoNumero() +
                               PadLeft(Right(c.Conta(), 7), 7, '0') + "0");
}

TO TRUDaBancoSafraBradesco::CodOcorrenciaToTipo(int codigo) {
  // Left unset on purpose: it is read only when the lookup reports a match. A code without a row,
  // such as 17, becomes toRetornoOutrasOcorrencias.
  TO tipo;
  return tabela::Tipo(kRetorno, codigo, tipo) ? tipo : TO::toRetornoOutrasOcorrencias;
}

std::string TRUDaBancoSafraBradesco::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  return tabela::Codigo(kRetorno, v, codigo) ? codigo : "02";
}

std::string TRUDaBancoSafraBradesco::TipoOcorrenciaToDescricao(TO v) {
  // Goes from type to code and then from code to text, so a liquidated title passes through 6 to
  // reach its description.
  const char* texto = tabela::Texto(kRetorno, static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0)));
  return texto != nullptr ? texto : "";
}

std::string TRUDaBancoSafraBradesco::CodMotivoRejeicaoToDescricao(TO, int motivo) {
  return safra::MotivoRejeicaoBradesco(motivo);
}

TO TRUDaBancoSafraBradesco::CodOcorrenciaToTipoRemessa(int codigo) {
  // 16 and 31 are written but read back as a registration.
  if (codigo == 16 || codigo == 31) return TO::toRemessaRegistrar;
  TO tipo;
  return tabela::Tipo(kRemessa, codigo, tipo) ? tipo : TO::toRemessaRegistrar;
}

void TRUDaBancoSafraBradesco::GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) {
  // Starting a file also restarts its totals, so titles of an earlier remittance cannot leak into
  // this trailer.
  fQuantidadeTitulos400 = 0;
  fValorTotal400 = rtl::Decimal();
  fNumeroRemessa = numeroRemessa;
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  r(1, 19, "01REMESSA01COBRANCA", "Identificação")(20, 7, Replicate(' ', 7), "Brancos")
   (27, 14, PadLeft(c.CodigoCedente, 14, '0'), "Código da empresa")(41, 6, Replicate(' ', 6), "Brancos")
   (47, 30, PadRight(c.Nome, 30), "Nome")(77, 3, "422", "Banco")(80, 11, "BANCO SAFRA", "Nome do banco")
   (91, 4, Replicate(' ', 4), "Brancos")(95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data")
   (101, 291, Replicate(' ', 291), "Brancos")(392, 3, IntZero(numeroRemessa, 3), "Número da remessa")
   (395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

void TRUDaBancoSafraBradesco::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  std::string ocorrencia = "01";
  // The result is ignored because "01" is already in place and stays there when the type has no
  // row in kRemessa.
  tabela::Codigo(kRemessa, t.OcorrenciaOriginal.Tipo, ocorrencia);
  std::string diasProtesto = "00";
  // Days are sent only when the second instruction is 10 and the protest date falls after the due
  // date. Due on the 10th with protest on the 15th of the same month gives 5 days; otherwise the
  // field stays "00".
  if (SameText(t.Instrucao2, "10") && !t.DataProtesto().isNull() && t.DataProtesto() > t.Vencimento())
    diasProtesto = NumeroSemCorte(DaysBetween(t.Vencimento(), t.DataProtesto()), 2);
  const std::string pessoa =
      s.Pessoa == TRUDaPessoa::pFisica ? "01" : s.Pessoa == TRUDaPessoa::pJuridica ? "02" : "03";
  std::string cobranca;
  switch (t.CaracTitulo) {
    case TRUDaCaracTitulo::tcSimples: cobranca = "1"; break;
    case TRUDaCaracTitulo::tcVinculada: cobranca = "2"; break;
    default: throw ERUDaBoletoException("Safra via Bradesco: carteira de cobrança só simples ou vinculada");
  }
  // The record has three characters for the rebate: a title with one is refused rather
  // than sent without it.
  if (t.ValorAbatimento.isPositive())
    throw ERUDaBoletoException("Safra via Bradesco: abatimento não previsto no registro CNAB 400");

  // Columns 121 to 173 are left to TituloBradesco400: the calls before it end at column 120 and
  // those after it resume at 174.
  TRegistroCNAB r("detalhe tipo 1", &t);
  r(1, 1, "1", "Identificação")(2, 2, pessoa, "Tipo de inscrição")
   (4, 14, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'), "CNPJ/CPF")
   (18, 14, PadLeft(c.CodigoCedente, 14, '0'), "Código da empresa")(32, 6, Replicate(' ', 6), "Brancos")
   (38, 25, Replicate(' ', 25), "Brancos")(63, 9, PadLeft(t.NossoNumero(), 9, '0'), "Nosso número")
   (72, 30, Replicate(' ', 30), "Brancos")(102, 1, "0", "Zero")(103, 2, "00", "Zeros")(105, 1, " ", "Branco")
   (106, 2, diasProtesto, "Dias de protesto")(108, 1, cobranca, "Cobrança")(109, 2, ocorrencia, "Ocorrência")
   (111, 10, PadRight(t.SeuNumero, 10), "Seu número");
  // Bradesco's title values, collected by Bradesco at the assignor's agency.
  TituloBradesco400(r, t, "237" + PadRight(c.Agencia() + c.AgenciaDigito, 5, '0'), especie(t.EspecieDoc),
                    t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N",
                    PadLeft(t.Instrucao1, 2, '0') + PadLeft(t.Instrucao2, 2, '0'));
  // The fine is written in hundredths of a percent, so 2% becomes "0200" in columns 212 to 215.
  r(174, 6, DataOuZeros(t.DataDesconto, "ddmmyy"), "Data do desconto")(180, 13, cents(t.ValorDesconto, 13), "Desconto")
   (193, 13, Replicate('0', 13), "Zeros")(206, 6, DataOuZeros(t.DataMulta, "ddmmyy"), "Data da multa")
   (212, 4, IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 4), "Multa")(216, 3, "000", "Abatimento")
   (219, 2, pessoa, "Tipo do pagador")(221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 40, PadRight(s.NomeSacado, 40), "Nome")(275, 40, PadRight(s.Logradouro + " " + s.Numero, 40), "Endereço")
   (315, 10, PadRight(s.Bairro, 10), "Bairro")(325, 2, "  ", "Brancos")(327, 8, PadRight(Digits(s.CEP), 8, '0'), "CEP")
   (335, 15, PadRight(s.Cidade, 15), "Cidade")(350, 2, PadRight(s.UF, 2), "UF")
   (352, 30, PadRight(s.SacadoAvalista().NomeAvalista, 30), "Avalista")(382, 7, Replicate(' ', 7), "Brancos")
   (389, 3, "422", "Banco")(392, 3, IntZero(fNumeroRemessa, 3), "Número da remessa")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
  // Totals move only after the record is in the list. A title refused by an exception above leaves
  // both the file and the trailer's figures as they were.
  fValorTotal400 += t.ValorDocumento();
  ++fQuantidadeTitulos400;
}

// Has to come after the last title, since it prints the accumulated count and sum. With a header
// and three titles in the list, the trailer is numbered 000005.
void TRUDaBancoSafraBradesco::GerarRegistroTrailler400(TStringList& remessa) {
  TRegistroCNAB r("trailer", nullptr);
  r(1, 1, "9", "Identificação")(2, 367, Replicate(' ', 367), "Brancos")
   (369, 8, IntZero(fQuantidadeTitulos400, 8), "Quantidade de títulos")(377, 15, cents(fValorTotal400, 15), "Valor total")
   (392, 3, IntZero(fNumeroRemessa, 3), "Número da remessa")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

// There is no value to return, so RecusarRemessa has to leave by an exception: this class writes
// no 240-column remittance.
std::string TRUDaBancoSafraBradesco::GerarRegistroHeader240(int) { RecusarRemessa(TRUDaLayoutRemessa::c240); }

void TRUDaBancoSafraBradesco::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  if (StrToIntDef(Col(h, 77, 3), -1) != NumeroCorrespondente)
    throw ERUDaBoletoException(RUDaBoleto().NomeArqRetorno + " não é um arquivo de retorno do " + Nome);
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  const std::string codigoEmpresa = Trim(Col(h, 27, 14));
  const std::string nome = Trim(Col(h, 47, 30));
  // Agency, account and account digit are cut from inside the same 14 columns that hold the
  // company code, 27 to 40.
  const std::string agencia = Trim(Col(h, 27, static_cast<std::size_t>(TamanhoAgencia)));
  const std::string conta = Trim(Col(h, 32, static_cast<std::size_t>(TamanhoConta)));
  const std::string contaDigito = Trim(Col(h, 40, 1));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 392, 3), 0));
  b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));
  // The header carries no taxpayer number, so it is taken from the first detail, if the second
  // line is one. A CPF fills only the last 11 of the 14 columns, hence the start at 7 instead of
  // 4.
  const std::string_view d = retorno.size() > 1 && Col(retorno[1], 1, 1) == "1" ? retorno[1] : std::string_view();
  const bool fisica = StrToIntDef(Col(d, 2, 2), 0) == 1;
  const std::string documento = fisica ? Col(d, 7, 11) : Col(d, 4, 14);

  // Both checks run before the assignor is touched, so a file of another company cannot overwrite
  // part of its data. The file number and date above are already stored by then.
  ValidarDadosRetorno(agencia, conta);
  if (!b.LeCedenteRetorno && PadLeft(c.CodigoCedente, 14, '0') != codigoEmpresa)
    throw ERUDaBoletoException("Código da Empresa do arquivo inválido.");
  // The file's assignor replaces the configured one only when it is read for it.
  if (b.LeCedenteRetorno) {
    // A return without details leaves the assignor's person type and document unchanged.
    if (!d.empty()) c.TipoInscricao = fisica ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
    if (!d.empty()) c.SetCNPJCPF(documento);
    c.CodigoCedente = codigoEmpresa;
    c.Nome = nome;
    c.SetAgencia(agencia);
    c.SetConta(conta);
    c.ContaDigito = contaDigito;
  }
}

void TRUDaBancoSafraBradesco::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  t.SeuNumero = Col(l, 38, 25);
  t.NumeroDocumento = Col(l, 117, 10);
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 109, 2), 0)));
  const std::string motivo = Col(l, 105, 3);
  // Blank, zero or non-numeric reasons are skipped. The two lists are filled together, so a reason
  // and its description share the same index.
  if (StrToIntDef(motivo, 0) > 0) {
    t.MotivoRejeicaoComando.push_back(motivo);
    t.DescricaoMotivoRejeicaoComando.push_back(
        CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(StrToIntDef(motivo, 0))));
  }
  t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  t.SetVencimento(dataSeInformada(Col(l, 147, 6)));
  // Amounts are 13 columns of cents, so "0000000012345" is read as 123.45.
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  t.ValorIOF = ValorCentavos(l, 215, 13);
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorOutrosCreditos = ValorCentavos(l, 280, 13);
  t.ValorRecebido = ValorCentavos(l, 254, 13);
  t.SetNossoNumero(Col(l, 63, 9));
  t.SetCarteira(Col(l, 108, 1));
  t.ValorDespesaCobranca = ValorCentavos(l, 176, 13);
  t.ValorOutrasDespesas = ValorCentavos(l, 189, 13);
  // A zero or blank credit date is not parsed, and the title keeps the DataCredito it had.
  if (StrToIntDef(Col(l, 296, 6), 0) != 0) t.DataCredito = ParseDDMMYY(Col(l, 296, 6));
}

}  // namespace boleto
