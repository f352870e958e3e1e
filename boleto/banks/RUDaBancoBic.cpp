/*
 * Handles boletos that are numbered and bar-coded as bank 237 but sent in a 400-column remittance
 * addressed to bank 320. GerarRegistroHeader400 adds the first line and GerarRegistroTransacao400
 * then adds two lines per title, numbering them by the current size of the list, so the header has
 * to come first. The printed number and the remittance use different check digits, both worked out
 * on the shared Modulo object. Return codes are translated through a local table, while rejection
 * reasons and remittance commands come from shared modules. The 240 layout is refused.
 */
#include "boleto/banks/RUDaBancoBic.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaMotivosRejeicao400.h"
#include "boleto/banks/DetalheBradesco400.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/TabelaCodigos.h"
#include "boleto/banks/RUDaMovimentos400.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;

// Codes 3 and 99 both lead to toRetornoRegistroRecusado. The row for 99 repeats the "03" text, so
// the description is the same whichever of the two codes the search by type returns.
constexpr tabela::Ocorrencia kRetorno[] = {
    {2, TO::toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {3, TO::toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {99, TO::toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {6, TO::toRetornoLiquidado, "06-Liquidação normal"},
    {9, TO::toRetornoBaixadoViaArquivo, "09-Baixado Automaticamente via Arquivo"},
    {10, TO::toRetornoBaixadoInstAgencia, "10-Baixado conforme instruções da Agência"},
    {11, TO::toRetornoTituloEmSer, "11-Em Ser - Arquivo de Títulos pendentes"},
    {12, TO::toRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
    {13, TO::toRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {14, TO::toRetornoVencimentoAlterado, "14-Vencimento Alterado"},
    {15, TO::toRetornoLiquidadoEmCartorio, "15-Liquidação em Cartório"},
    {16, TO::toRetornoTituloPagoEmCheque, "16-Titulo Pago em Cheque - Vinculado"},
    {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, "17-Liquidação após baixa ou Título não registrado"},
    {18, TO::toRetornoAcertoDepositaria, "18-Acerto de Depositária"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-Confirmação Recebimento Instrução de Protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20-Confirmação Recebimento Instrução Sustação de Protesto"},
    {21, TO::toRetornoAcertoControleParticipante, "21-Acerto do Controle do Participante"},
    {22, TO::toRetornoTituloPagamentoCancelado, "22-Titulo com Pagamento Cancelado"},
    {23, TO::toRetornoEncaminhadoACartorio, "23-Entrada do Título em Cartório"},
    {24, TO::toRetornoEntradaRejeitaCEPIrregular, "24-Entrada rejeitada por CEP Irregular"},
    {27, TO::toRetornoBaixaRejeitada, "27-Baixa Rejeitada"},
    {28, TO::toRetornoDebitoTarifas, "28-Débito de tarifas/custas"},
    {29, TO::toRetornoOcorrenciasDoSacado, "29-Ocorrências do Sacado"},
    {30, TO::toRetornoAlteracaoOutrosDadosRejeitada, "30-Alteração de Outros Dados Rejeitados"},
    {32, TO::toRetornoComandoRecusado, "32-Instrução Rejeitada"},
    {33, TO::toRetornoRecebimentoInstrucaoAlterarDados, "33-Confirmação Pedido Alteração Outros Dados"},
    {34, TO::toRetornoRetiradoDeCartorio, "34-Retirado de Cartório e Manutenção Carteira"},
    {35, TO::toRetornoDesagendamentoDebitoAutomatico, "35-Desagendamento do débito automático"},
};

// Texts of codes no type stands for.
constexpr tabela::CodigoTexto kOutrosTextos[] = {{40, "40-Estorno de Pagamento"},
                                                 {55, "55-Sustado Judicial"},
                                                 {68, "68-Acerto dos dados do rateio de Crédito"},
                                                 {69, "69-Cancelamento dos dados do rateio"}};

// Translates a document kind into its two-digit code, for example "DM" into "01" and "DS" into
// "12". The comparison ignores surrounding blanks but not letter case.
std::string especie(const std::string& e) {
  const std::string t = Trim(e);
  if (t == "DM") return "01";
  if (t == "NP") return "02";
  if (t == "NS") return "03";
  if (t == "CS") return "04";
  if (t == "ND") return "11";
  if (t == "DS") return "12";
  // Anything unknown is passed on as received, padded to two characters, so a value that is
  // already a code such as "99" stays unchanged.
  return PadRight(e, 2);
}

// Takes the second and third characters, as Copy counts from 1: "009" gives "09". Modalidade must
// therefore hold three characters, or the number and bar code built from it come out short.
std::string modalidade23(const TRUDaCedente& c) { return Copy(c.Modalidade, 2, 2); }
}  // namespace

// Six digits of number plus one check digit fill the seven columns reserved for them in the
// remittance.
TRUDaBancoBic::TRUDaBancoBic(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Numero = 237;
  Digito = 2;
  Nome = "Bradesco";
  TamanhoMaximoNossoNum = 6;
  TamanhoAgencia = 4;
  TamanhoConta = 7;
  TamanhoCarteira = 2;
}

// Check digit of the printed number, over carteira, two characters of Modalidade, CodigoCedente
// and the title number.
std::string TRUDaBancoBic::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  Modulo.CalculoPadrao();
  // Modulo is shared with CalcularDigitoVerificadorArquivo, which uses 9 here, so each method has
  // to set its own limit before Calcular.
  Modulo.MultiplicadorFinal = 7;
  Modulo.Documento = t.Carteira() + modalidade23(c) + c.CodigoCedente + t.NossoNumero();
  Modulo.Calcular();
  // 11 minus 1 would be 10, which does not fit one position, hence the letter. A remainder of 0
  // would give 11 and becomes "0"; a remainder of 4 gives "7".
  if (Modulo.ModuloFinal == 1) return "P";
  if (Modulo.ModuloFinal == 0) return "0";
  return std::to_string(11 - Modulo.ModuloFinal);
}

// Check digit for the remittance only. It covers the whole Modalidade and the title number,
// without carteira or CodigoCedente, so it can differ from the printed one.
std::string TRUDaBancoBic::CalcularDigitoVerificadorArquivo(const TRUDaTitulo& t) {
  Modulo.CalculoPadrao();
  Modulo.MultiplicadorFinal = 9;
  Modulo.Documento = Cedente().Modalidade + t.NossoNumero();
  Modulo.Calcular();
  // A remainder of 0 becomes "1" here, not "0" as in the printed digit, and 1 becomes "0" instead
  // of "P". A remainder of 5 gives "6".
  if (Modulo.ModuloFinal == 0 || Modulo.ModuloFinal == 10) return "1";
  if (Modulo.ModuloFinal == 1) return "0";
  return std::to_string(11 - Modulo.ModuloFinal);
}

// Codes without a row, such as 40, become toRetornoOutrasOcorrencias.
TO TRUDaBancoBic::CodOcorrenciaToTipo(int codigo) {
  TO tipo;
  return tabela::Tipo(kRetorno, codigo, tipo) ? tipo : TO::toRetornoOutrasOcorrencias;
}

std::string TRUDaBancoBic::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  return tabela::Codigo(kRetorno, v, codigo) ? codigo : "01";
}

// A type without a row gets "01" from TipoOcorrenciaToCod; neither table has a code 1, so its
// description is empty.
std::string TRUDaBancoBic::TipoOcorrenciaToDescricao(TO v) {
  const int codigo = static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0));
  const char* texto = tabela::Texto(kRetorno, codigo);
  if (texto == nullptr) texto = tabela::Texto(kOutrosTextos, codigo);
  return texto != nullptr ? texto : "";
}

std::string TRUDaBancoBic::CodMotivoRejeicaoToDescricao(TO v, int motivo) { return MotivoRejeicao400(v, motivo); }
std::string TRUDaBancoBic::CodMotivoRejeicaoToDescricao(TO v, const std::string& motivo) {
  // Text that is not a number counts as reason 0.
  return CodMotivoRejeicaoToDescricao(v, static_cast<int>(StrToIntDef(motivo, 0)));
}

// Uses the same module that supplies the command code when a title is written, so reading and
// writing stay in step.
TO TRUDaBancoBic::CodOcorrenciaToTipoRemessa(int codigo) {
  return movimentos400::Tipo(codigo);
}

std::string TRUDaBancoBic::MontarCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  // The free field must have 25 digits: agency 4, carteira 2, Modalidade 2, CodigoCedente 3, title
  // number 6, account 7 and a final zero. Carteira, CodigoCedente and the title number are not
  // padded here, so they must arrive at full width.
  const std::string livre = PadLeft(Digits(c.Agencia()), 4, '0') + t.Carteira() + modalidade23(c) + c.CodigoCedente +
                            t.NossoNumero() + PadLeft(Right(c.Conta(), 7), 7, '0') + "0";
  // Bank 237 and currency 9, then due-date factor, value and free field make 43 digits; the check
  // digit completes the 44.
  return CodigoBarrasComDigito("2379" + FatorDeVencimento(t.Vencimento()) + ValorCodigoBarras(t) + livre);
}

// With carteira "09", Modalidade "009", CodigoCedente "123" and number "000001" this reads
// "09/09123000001-" followed by the check digit, which is computed over the same parts without
// separators.
std::string TRUDaBancoBic::MontarCampoNossoNumero(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  return t.Carteira() + "/" + modalidade23(c) + c.CodigoCedente + t.NossoNumero() + "-" + CalcularDigitoVerificador(t);
}

std::string TRUDaBancoBic::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  return c.Agencia() + "-" + c.AgenciaDigito + "/" + c.Conta() + "-" + c.ContaDigito;
}

void TRUDaBancoBic::GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  // Each call gives start column, width, value and label. The fields join without gaps, so
  // changing one width means moving all that follow. The fixed sequence "000001" holds only if
  // this is the first line.
  r(1, 11, "01REMESSA02", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 10, PadLeft(c.CodigoTransmissao, 10, '0'), "Código de transmissão")(37, 7, Replicate(' ', 7), "Brancos")
   (44, 3, PadLeft(c.Modalidade, 3, '0'), "Modalidade")(47, 30, PadRight(c.Nome, 30), "Nome")
   (77, 3, "320", "Banco")(80, 15, PadRight("BICBANCO", 15), "Nome do banco")
   (95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data")(101, 5, "01600", "Densidade")
   (106, 3, "BPI", "Sistema")(109, 7, PadLeft(std::to_string(numeroRemessa), 7, '0'), "Número da remessa")
   (116, 279, Replicate(' ', 279), "Brancos")(395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

void TRUDaBancoBic::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  // When the client does not issue the boleto and the title has no number yet, there is nothing to
  // compute a digit from, so "0" is used.
  const std::string digito = c.ResponEmissao != TRUDaResponEmissao::tbCliEmite && t.NossoNumero().empty()
                                 ? "0"
                                 : CalcularDigitoVerificadorArquivo(t);
  // Padding goes on the right, so the number itself must already have its six digits: "000123"
  // with digit 4 gives "0001234".
  const std::string controle = PadRight(t.NossoNumero() + digito, 7);
  const std::string carteira = PadLeft(Trim(t.Carteira()), 2, '0');
  // The padding above lets "9" and "09" both match; column 108 takes a single character.
  const std::string codigoCarteira = carteira == "09" ? "4" : carteira;
  const std::string ocorrencia = movimentos400::Codigo(t.OcorrenciaOriginal.Tipo);
  std::string instrucao, diasProtesto = "  ";
  // Protest comes first, and only with a date after the due date. Due on the 10th with protest on
  // the 15th gives "0700" and "05" days; a protest date equal to the due date falls through to the
  // other branches and leaves the days blank.
  if (!t.DataProtesto().isNull() && t.DataProtesto() > t.Vencimento()) {
    instrucao = "0700";
    diasProtesto = NumeroSemCorte(DaysBetween(t.Vencimento(), t.DataProtesto()), 2);
  } else if (ocorrencia == "31") {
    instrucao = "9999";
  } else {
    // Each instruction fills two positions, so "6" and an empty one give "0600".
    instrucao = PadLeft(Trim(t.Instrucao1), 2, '0') + PadLeft(Trim(t.Instrucao2), 2, '0');
  }
  const std::string pessoa = s.Pessoa == TRUDaPessoa::pFisica ? "01" : s.Pessoa == TRUDaPessoa::pJuridica ? "02" : "99";
  const std::string cedente = c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "01" : "02";
  // The type is deduced from the digit count: 14 means a company, any other filled value a person,
  // and an empty one leaves blanks.
  const std::string avalista = Trim(s.Avalista()).empty() ? "  " : Len(Digits(s.Avalista())) == 14 ? "02" : "01";
  const std::string documento = PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 15, '0');

  TRegistroCNAB r("detalhe tipo 1", &t);
  // Fields here end at column 120 and resume at 219; the columns between are left to the two calls
  // that follow.
  r(1, 1, "1", "Identificação")(2, 2, cedente, "Tipo do beneficiário")(4, 15, documento, "CNPJ/CPF")
   (19, 10, c.CodigoTransmissao, "Código de transmissão")(29, 9, Replicate(' ', 9), "Brancos")
   (38, 25, Replicate(' ', 25), "Brancos")(63, 1, "0", "Zero")(64, 7, controle, "Nosso número")
   (71, 37, Replicate(' ', 37), "Brancos")(108, 1, codigoCarteira, "Carteira")(109, 2, ocorrencia, "Ocorrência")
   (111, 10, PadRight(t.SeuNumero, 10), "Seu número");
  // Bradesco's title values and discounts, collected by bank 320 at agency 00900.
  TituloBradesco400(r, t, "32000900", especie(t.EspecieDoc), "N", Copy(instrucao, 1, 4));
  DescontosBradesco400(r, t);
  // The fine date is the day after the due date, or zeros without one, and is written even when no
  // fine applies. The percentage carries two decimals without a separator, so 2% becomes 200
  // padded to 13 digits.
  r(219, 2, pessoa, "Tipo do pagador")
   (221, 15, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 15, '0'), "CNPJ/CPF do pagador")
   (236, 40, PadRight(s.NomeSacado, 40), "Nome")(276, 40, PadRight(s.Logradouro + s.Numero, 40), "Endereço")
   (316, 12, PadRight(s.Bairro, 12), "Bairro")(328, 8, PadRight(s.CEP, 8), "CEP")
   (336, 15, PadRight(s.Cidade, 15), "Cidade")(351, 2, PadRight(s.UF, 2), "UF")
   (353, 1, t.PercentualMulta.isPositive() ? "2" : "3", "Multa")
   (354, 6, t.Vencimento().isNull() ? "000000" : FormatDate(t.Vencimento().addDays(1), "ddmmyy"), "Data da multa")
   (360, 13, IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 13), "Percentual de multa")
   (373, 19, Replicate(' ', 19), "Brancos")(392, 2, diasProtesto, "Dias de protesto")(394, 1, "9", "Moeda")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  // The second line repeats the identification and title number of the first, then adds payer name
  // and guarantor.
  TRegistroCNAB r2("detalhe tipo 2", &t);
  r2(1, 1, "2", "Identificação")(2, 2, cedente, "Tipo do beneficiário")(4, 15, documento, "CNPJ/CPF")
   (19, 10, c.CodigoTransmissao, "Código de transmissão")(29, 9, Replicate(' ', 9), "Brancos")
   (38, 25, Replicate(' ', 25), "Brancos")(63, 1, "0", "Zero")(64, 7, controle, "Nosso número")
   (71, 37, Replicate(' ', 37), "Brancos")(108, 40, PadRight(s.NomeSacado, 40), "Nome")
   (148, 2, avalista, "Tipo do avalista")(150, 15, PadLeft(Digits(s.Avalista()), 15, '0'), "Avalista")
   (165, 230, Replicate(' ', 230), "Brancos")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 2, 6), "Sequencial");
  // Both sequence numbers were taken before either line was added: after the header the first
  // title gets 2 and 3, the next 4 and 5. Adding a line earlier, or swapping these two, would
  // break the numbering.
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r2.Texto(400)));
}

// RecusarRemessa must leave by an exception, since no value is returned after it.
std::string TRUDaBancoBic::GerarRegistroHeader240(int) { RecusarRemessa(TRUDaLayoutRemessa::c240); }

}  // namespace boleto
