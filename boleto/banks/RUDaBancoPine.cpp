/*
 * Builds Pine's barcode and printed fields, writes its CNAB 400 remittance and reads its return.
 * The header restarts the list of lines; each title then adds a detail and, as its data ask for
 * them, a message record, a final-beneficiary record and invoice records, and the trailer closes
 * the file. The records after the header take their number from the size of the list, so each must
 * be pushed before the next is built. The return header checks the bank and the company and may
 * update the assignor, while the detail reader fills one title, turning codes into types and texts
 * through the tables at the top.
 */
#include "boleto/banks/RUDaBancoPine.h"

#include <cstdlib>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/RegistrosNotasFiscais400.h"
#include "boleto/banks/TabelaCodigos.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
// Number of the record about to be added: with just the header in the list it is "000002". Calling
// it twice without a push in between gives the same number.
std::string sequencial(const TStringList& remessa) { return IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6); }
std::string brancos(std::size_t n) { return Replicate(' ', n); }
// Whole days between two dates, whichever comes first.
std::int64_t diasEntre(const rtl::Date& a, const rtl::Date& b) { return std::llabs(DaysBetween(a, b)); }

// Codes 2 and 1 both mean a confirmed entry. Row 2 stands before row 1 so that a search by type
// that stops at the first match answers "02"; keep that order when adding rows.
const tabela::Ocorrencia kOcorrencias[] = {
    {2, TO::toRetornoRegistroConfirmado, "Entrada Confirmada"},
    {1, TO::toRetornoRegistroConfirmado, "Entrada Confirmada"},
    {3, TO::toRetornoRegistroRecusado, "Entrada Rejeitada"},
    {6, TO::toRetornoLiquidado, "Liquidação Normal"},
    {8, TO::toRetornoLiquidadoEmCartorio, "Liquidação em Cartório"},
    {9, TO::toRetornoBaixaAutomatica, "Baixa Automática"},
    {10, TO::toRetornoBaixaPorTerSidoLiquidado, "Baixa por ter sido liquidado"},
    {12, TO::toRetornoAbatimentoConcedido, "Confirma Abatimento"},
    {13, TO::toRetornoAbatimentoCancelado, "Abatimento Cancelado"},
    {14, TO::toRetornoVencimentoAlterado, "Vencimento Alterado"},
    {15, TO::toRetornoBaixaRejeitada, "Baixa Rejeitada"},
    {16, TO::toRetornoInstrucaoRejeitada, "Instrução Rejeitada"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "Confirma Recebimento de Ordem de Protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "Confirma Recebimento de Ordem de Sustação"},
    {22, TO::toRetornoAlteracaoSeuNumero, "Seu número alterado"},
    {23, TO::toRetornoEncaminhadoACartorio, "Título enviado para cartório"},
    {24, TO::toRetornoRecebimentoInstrucaoNaoProtestar, "Confirma recebimento de ordem de não protestar"},
    {28, TO::toRetornoTarifaMensalLiquidacoesBancosCorrespCarteira, "Débito de Tarifas/Custas – Correspondentes"},
    {40, TO::toRetornoTarifaDeRelacaoDasLiquidacoes, "Tarifa de Entrada (debitada na Liquidação)"},
    {43, TO::toRetornoBaixaPorProtesto, "Baixado por ter sido protestado"},
    {96, TO::toRetornoTarifaInstrucao, "Tarifa Sobre Instruções – Mês anterior"},
    {97, TO::toRetornoTarifaMensalBaixasCarteira, "Tarifa Sobre Baixas – Mês Anterior"},
};

// The three reason lists belong to occurrences 15, 16 and 3, in this order. Their texts already
// carry the code, unlike those of kOcorrencias.
const tabela::CodigoTexto kBaixaRejeitada[] = {
    {5, "05-Solicitação de baixa para título já baixado ou liquidado"},
    {6, "06-Solicitação de baixa para título não registrado no sistema"},
    {8, "08-Solicitação de baixa para título em float"},
};

// The same number changes meaning with the list: 44 is a protest order already issued here and an
// invalid fine percentage in kRegistroRecusado.
const tabela::CodigoTexto kInstrucaoRejeitada[] = {
    {4, "04-Código de ocorrência não permitido para a carteira"},
    {5, "05-Data de Vencimento inválida ou fora do prazo mínimo s"},
    {14, "14-Registro em duplicidade"},
    {19, "19-Data de desconto inválida ou maior que a data de vencimento"},
    {20, "20-Campo livre não informado"},
    {21, "21-Título não registrado no sistema"},
    {22, "22-Título baixado ou liquidado"},
    {26, "26-Espécie de documento inválida"},
    {27, "27-Instrução não aceita, por não ter sido emitida ordem de protesto ao cartório"},
    {28, "28-Título tem instrução de cartório ativa"},
    {29, "29-Título não tem instrução de carteira ativa"},
    {36, "36-Valor de permanência (mora) não numérico"},
    {37, "37-Título já tem o abatimento pedido"},
    {38, "38-Valor de abatimento inválido ou maior que o valor do título"},
    {39, "39-Título em cartório"},
    {40, "40-Instrução recusada – Reprovado no Represamento para Análise"},
    {44, "44-Título com ordem de protesto emitida"},
    {51, "51-Instrução não permitida para o título"},
    {53, "53-Valor de desconto maior ou igual ao valor do título"},
    {57, "57-Instrução não permitida para título descontado"},
    {99, "99-Ocorrência desconhecida na remessa."},
};

// Used for refused entries. Gaps in the numbering need no filler rows: a number without a row gets
// a general text built from the number itself.
const tabela::CodigoTexto kRegistroRecusado[] = {
    {3, "03-CNPJ/CPF do beneficiário inválido"},
    {4, "04-Código de ocorrência não permitido para a carteira"},
    {5, "05-Data de Vencimento inválida ou fora do prazo mínimo s"},
    {6, "06-Código do beneficiário inválido"},
    {8, "08-Nosso número inválido"},
    {10, "10-Logradouro não informado"},
    {14, "14-Registro em duplicidade"},
    {19, "19-Data de desconto inválida ou maior que a data de vencimento"},
    {20, "20-Valor do título inválido"},
    {21, "21-Espécie de documento não permitida para a carteira"},
    {22, "22-Data de emissão inválida"},
    {25, "25-CEP inválido ou não encontrado"},
    {26, "26-Espécie de documento inválida"},
    {27, "27-Nome do pagador não informado"},
    {28, "28-CNPJ/CPF do pagador inválido"},
    {29, "29-Bairro do pagador não informado"},
    {30, "30-Cidade do pagador não informada"},
    {36, "36-Valor de permanência (mora) não numérico"},
    {37, "37-Data de emissão posterior ao vencimento"},
    {38, "38-Valor de abatimento inválido ou maior que o valor do título"},
    {39, "39-Valor do IOF inválido"},
    {42, "42-Unidade da federação do pagador inválida"},
    {43, "43-Código de multa inválido"},
    {44, "44-Percentual de multa inválido"},
    {46, "46-Prazo de protesto inválido"},
    {51, "51-Nome do sacador/avalista não informado"},
    {52, "52-CNPJ/CPF do sacador/avalista inválido"},
    {53, "53-Valor de desconto maior ou igual ao valor do título"},
    {54, "54-Banco informado não é nosso correspondente 140-142"},
    {55, "55-Banco correspondente informado não cobra este CEP"},
    {56, "56-Agência correspondente não informada"},
    {57, "57-Carteira inválida"},
    {58, "58-Identificação da emissão do boleto inválida"},
    {60, "60-Título já cadastrado"},
    {87, "87-Excede Prazo máximo entre emissão e vencimento"},
};

}  // namespace

TRUDaBancoPine::TRUDaBancoPine(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Nome = "Pine";
  Numero = 643;
  Digito = 2;
  TamanhoMaximoNossoNum = 10;
  TamanhoAgencia = 4;
  TamanhoConta = 6;
  TamanhoCarteira = 3;
}

// fCorrespondente also decides, in the detail, whether a final-beneficiary record is written.
std::string TRUDaBancoPine::GetLocalPagamento() {
  return fCorrespondente ? "Pagável preferencialmente na Rede Bradesco ou Bradesco Expresso"
                         : "Canais eletrônicos, agências ou correspondentes bancários de todo o BRASIL";
}

// Modulus 10 over branch, wallet and number, with weights between 1 and 2 that start at 2. The
// result goes into the barcode, the printed number and the remittance, so the three agree as long
// as they all come through here.
std::string TRUDaBancoPine::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  Modulo.CalculoPadrao();
  Modulo.MultiplicadorInicial = 1;
  Modulo.MultiplicadorFinal = 2;
  Modulo.MultiplicadorAtual = 2;
  Modulo.FormulaDigito = TRUDaCalcDigFormula::frModulo10;
  Modulo.Documento = Cedente().Agencia() + t.Carteira() + t.NossoNumero();
  Modulo.Calcular();
  return std::to_string(Modulo.DigitoFinal);
}

std::string TRUDaBancoPine::MontarCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  // Free field of 25 positions: 4 of branch, 3 of wallet, 7 of operation, 10 of number and 1
  // digit. The operation keeps its last seven characters, so "12345678" enters as "2345678" and
  // "123" as "0000123".
  const std::string livre = PadLeft(Digits(c.Agencia()), static_cast<std::size_t>(TamanhoAgencia), '0') +
                            t.Carteira() + PadLeft(Right(c.Operacao, 7), 7, '0') + t.NossoNumero() +
                            CalcularDigitoVerificador(t);
  // Bank 3, currency 1, due-date factor 4, amount 10 and free field 25 make 43 positions; the
  // general check digit completes the 44 of the barcode.
  return CodigoBarrasComDigito(std::to_string(Numero) + "9" + FatorDeVencimento(t.Vencimento()) +
                               ValorCodigoBarras(t) + livre);
}

std::string TRUDaBancoPine::MontarCampoNossoNumero(TRUDaTitulo& t) {
  return t.NossoNumero() + "-" + CalcularDigitoVerificador(t);
}

std::string TRUDaBancoPine::MontarCampoCodigoCedente(TRUDaTitulo&) {
  return Cedente().Agencia() + "/" + Cedente().CodigoCedente;
}

// Fills 27 positions, 63 to 89 of the detail. When the client issues the slip they begin with the
// ten-digit number and its check digit; otherwise 11 zeros go out in place of a number. The 16
// blanks complete the width.
std::string TRUDaBancoPine::DefineNossoNumeroRemessa(const TRUDaTitulo& t) {
  const std::string numero = Cedente().ResponEmissao != TRUDaResponEmissao::tbCliEmite
                                 ? std::string(11, '0')
                                 : t.NossoNumero() + CalcularDigitoVerificador(t);
  return numero + brancos(16);
}

// Uses the same test as DefineNossoNumeroRemessa and must stay in step with it: "1" goes with the
// zeros and "D" with a number given by the client.
std::string TRUDaBancoPine::DefineIdentificacaoEmissao(const TRUDaTitulo&) {
  return Cedente().ResponEmissao != TRUDaResponEmissao::tbCliEmite ? "1" : "D";
}

void TRUDaBancoPine::DefineNossoNumeroTituloRetorno(std::string_view linha, TRUDaTitulo& t) {
  t.SetNossoNumero(Col(linha, 63, 10));
}

// Codes for positions 109 and 110. A movement that is not listed goes out as "01", the same as a
// new registration.
std::string TRUDaBancoPine::DefineCodigoOcorrencia(TO v) {
  switch (v) {
    case TO::toRemessaBaixar: return "02";
    case TO::toRemessaConcederAbatimento: return "04";
    case TO::toRemessaCancelarAbatimento: return "05";
    case TO::toRemessaAlterarVencimento: return "06";
    case TO::toRemessaProtestar: return "09";
    case TO::toRemessaNaoProtestar: return "10";
    case TO::toRemessaSustarProtesto: return "18";
    case TO::toRemessaAlterarValorTitulo: return "47";
    default: return "01";
  }
}

// Blanks around the kind are ignored but case is not: " DM " gives "01", while "dm" comes back as
// typed.
std::string TRUDaBancoPine::EspecieDocToCodigo(const std::string& especie) {
  static const char* const kEspecies[][2] = {{"DM", "01"}, {"NP", "02"}, {"CH", "03"}, {"LC", "04"}, {"RE", "05"},
                                              {"AS", "08"}, {"DS", "12"}, {"CD", "31"}, {"OU", "99"}};
  const std::string e = Trim(especie);
  for (const auto& k : kEspecies)
    if (e == k[0]) return k[1];
  return e;
}

// The way back of EspecieDocToCodigo for the return file; a kind added to one belongs in the
// other. An unknown number, or the 0 of an unreadable field, gives "OU".
std::string TRUDaBancoPine::CodigoToEspecieDoc(int codigo) {
  switch (codigo) {
    case 1: return "DM";
    case 2: return "NP";
    case 3: return "CH";
    case 4: return "LC";
    case 5: return "RE";
    case 8: return "AS";
    case 12: return "DS";
    case 31: return "CD";
    default: return "OU";
  }
}

std::string TRUDaBancoPine::DefineMensagemOuAvalista(const TRUDaTitulo& t, bool usaMensagem) {
  if (usaMensagem) return PadRight(t.Mensagem.empty() ? std::string() : t.Mensagem[0], 40);
  return PadRight(t.Sacado().SacadoAvalista().NomeAvalista, 40);
}

// --- code tables -----------------------------------------------------------------------

TO TRUDaBancoPine::CodOcorrenciaToTipo(int codigo) {
  TO tipo;
  return tabela::Tipo(kOcorrencias, codigo, tipo) ? tipo : TO::toTipoOcorrenciaNenhum;
}

// Unlike the conversion of remittance movements there is no fallback code: an empty string says
// that the type has no row.
std::string TRUDaBancoPine::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  return tabela::Codigo(kOcorrencias, v, codigo) ? codigo : "";
}

std::string TRUDaBancoPine::TipoOcorrenciaToDescricao(TO v) {
  const std::string codigo = TipoOcorrenciaToCod(v);
  // The empty code has to leave here, as StrToInt below has no default for text that is not a
  // number.
  if (codigo.empty()) return {};
  const char* texto = tabela::Texto(kOcorrencias, static_cast<int>(StrToInt(codigo)));
  return texto != nullptr ? texto : "";
}

// At most one of the three tests can be true. For a type without a list, or a number without a
// row, the answer is built from the number: 7 gives "07 - Outros Motivos".
std::string TRUDaBancoPine::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  const char* texto = nullptr;
  if (v == TO::toRetornoBaixaRejeitada) texto = tabela::Texto(kBaixaRejeitada, motivo);
  if (v == TO::toRetornoInstrucaoRejeitada) texto = tabela::Texto(kInstrucaoRejeitada, motivo);
  if (v == TO::toRetornoRegistroRecusado) texto = tabela::Texto(kRegistroRecusado, motivo);
  return texto != nullptr ? texto : Copy(IntZero(motivo, 2), 1, 2) + " - Outros Motivos";
}

// --- CNAB 400 --------------------------------------------------------------------------

void TRUDaBancoPine::GerarRegistroHeader400(int, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 20, PadRight(c.CodigoCedente, 20), "Código da empresa")(47, 30, PadRight(c.Nome, 30), "Nome")
   (77, 3, "643", "Banco")(80, 15, PadRight("BANCO PINE", 15), "Nome do banco")
   (95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data de gravação")(101, 294, brancos(294), "Brancos")
   (395, 6, "000001", "Sequencial");
  // assign throws away what the list held and leaves the header as its first record, which is why
  // the sequence can be fixed at 000001.
  remessa.assign(1, MaiusculasDoRegistro(r.Texto(400)));
}

// The bank has no CNAB 240 detail: a file of headers and empty lines is refused.
std::string TRUDaBancoPine::GerarRegistroHeader240(int) { RecusarRemessa(TRUDaLayoutRemessa::c240); }

void TRUDaBancoPine::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  std::string codigoMulta = "0", valorMulta(13, '0'), diasMulta = "00";
  if (t.PercentualMulta.isPositive()) {
    const bool fixa = t.CodigoMulta == TRUDaCodigoMulta::cmValorFixo;
    codigoMulta = fixa ? "1" : "2";
    // PercentualMulta holds an amount or a percentage according to CodigoMulta. A fixed fine of
    // 5.00 is written with two decimals, ending in 500; 2 percent is written with four, ending in
    // 20000.
    valorMulta = NumeroSemCorte(t.PercentualMulta.scaled(fixa ? 2 : 4, rtl::Rounding::HalfEven), 13);
    // Days from the due date, counted without sign: due on the 10th and fined from the 12th gives
    // "02". Without a date it stays "00".
    if (!t.DataMulta.isNull()) diasMulta = NumeroSemCorte(diasEntre(t.DataMulta, t.Vencimento()), 2);
  }
  const std::string diasProtesto =
      t.DataProtesto().isNull() ? "00" : NumeroSemCorte(diasEntre(t.DataProtesto(), t.Vencimento()), 2);
  // The discount date goes out only beside a positive amount; in other cases zeros take its place.
  const bool desconto = t.ValorDesconto.isPositive() && !t.DataDesconto.isNull();
  // Instruction 94, in either place, gives positions 352 to 391 to the first message; otherwise
  // the avalista's name goes there.
  const bool usaMensagem = Trim(t.Instrucao1) == "94" || Trim(t.Instrucao2) == "94";

  TRegistroCNAB r("detalhe tipo 1", &t);
  // The fields run on without gaps from 1 to 400, so a width cannot change alone. A title without
  // SeuNumero sends NumeroDocumento in its place, and the sequence is taken while the detail is
  // still outside the list.
  r(1, 1, "1", "Identificação")(2, 2, c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "01" : "02", "Tipo de inscrição")
   (4, 14, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'), "CNPJ/CPF")
   (18, 20, PadRight(c.CodigoCedente, 20), "Código da empresa")(38, 25, PadRight(t.NumeroDocumento, 25), "Uso da empresa")
   (63, 27, DefineNossoNumeroRemessa(t), "Nosso número")(90, 1, codigoMulta, "Código da multa")
   (91, 13, valorMulta, "Multa")(104, 2, diasMulta, "Dias da multa")(106, 2, "  ", "Brancos")
   (108, 1, DefineIdentificacaoEmissao(t), "Emissão")
   (109, 2, DefineCodigoOcorrencia(t.OcorrenciaOriginal.Tipo), "Ocorrência")
   (111, 10, PadRight(t.SeuNumero.empty() ? t.NumeroDocumento : t.SeuNumero, 10), "Seu número")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 13, cents(t.ValorDocumento(), 13), "Valor")
   (140, 3, std::to_string(RUDaBanco().Numero()), "Banco")(143, 5, "00000", "Agência cobradora")
   // A kind outside the table is written as typed, in its two positions.
   (148, 2, PadRight(EspecieDocToCodigo(t.EspecieDoc), 2), "Espécie")
   (150, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N", "Aceite")
   (151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Data de emissão")
   (157, 2, PadLeft(Trim(t.Instrucao1), 2, '0'), "Instrução 1")(159, 2, PadLeft(Trim(t.Instrucao2), 2, '0'), "Instrução 2")
   (161, 13, cents(t.ValorMoraJuros, 13), "Juros")
   (174, 6, desconto ? FormatDate(t.DataDesconto, "ddmmyy") : "000000", "Data do desconto")
   (180, 13, cents(t.ValorDesconto, 13), "Desconto")(193, 13, cents(t.ValorIOF, 13), "IOF")
   (206, 13, cents(t.ValorAbatimento, 13), "Abatimento")
   (219, 2, s.Pessoa == TRUDaPessoa::pFisica ? "01" : "02", "Tipo do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 30, PadRight(s.NomeSacado, 30), "Nome")(265, 10, brancos(10), "Brancos")
   (275, 40, PadRight(s.Logradouro + " " + s.Numero + " " + s.Complemento, 40), "Endereço")
   (315, 12, PadRight(s.Bairro, 12), "Bairro")(327, 8, PadLeft(Digits(s.CEP), 8), "CEP")
   (335, 15, PadRight(s.Cidade, 15), "Cidade")(350, 2, PadRight(s.UF, 2), "UF")
   (352, 40, DefineMensagemOuAvalista(t, usaMensagem), "Mensagem ou avalista")
   (392, 2, diasProtesto, "Dias de protesto")(394, 1, "0", "Zero")(395, 6, sequencial(remessa), "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));

  // No extra record when there are no messages, nor when the only one already went into the
  // detail. The detail was pushed above, so the record here gets the next number.
  if (!t.Mensagem.empty() && !(usaMensagem && t.Mensagem.size() == 1))
    remessa.push_back(MaiusculasDoRegistro(MontarRegistroMensagem400(t, usaMensagem, remessa)));
  // With fCorrespondente set, or with a blank avalista name, there is no type 5 record.
  if (!fCorrespondente && !Trim(s.SacadoAvalista().NomeAvalista).empty())
    remessa.push_back(MaiusculasDoRegistro(MontarRegistroBeneficiarioFinal400(t, remessa)));
  if (!t.ListaDadosNFe().Empty()) GerarRegistrosNotasFiscais400(t, remessa);
}

std::string TRUDaBancoPine::MontarRegistroMensagem400(const TRUDaTitulo& t, bool usaMensagem,
                                                      const TStringList& remessa) {
  std::string linhas;
  // Five places of 69 characters make the 345 of the field. With usaMensagem the first message is
  // already in the detail and the copy starts at the second, which leaves four; from the sixth on,
  // messages are not sent.
  for (std::size_t i = usaMensagem ? 1 : 0; i < t.Mensagem.size() && i < 5; ++i) linhas += PadRight(t.Mensagem[i], 69);
  TRegistroCNAB r("mensagens tipo 2", &t);
  r(1, 2, "20", "Identificação")(3, 345, PadRight(linhas, 345), "Mensagens")(348, 47, brancos(47), "Brancos")
   (395, 6, sequencial(remessa), "Sequencial");
  return r.Texto(400);
}

std::string TRUDaBancoPine::MontarRegistroBeneficiarioFinal400(const TRUDaTitulo& t, const TStringList& remessa) {
  const TRUDaSacadoAvalista& g = t.Sacado().SacadoAvalista();
  TRegistroCNAB r("avalista tipo 5", &t);
  r(1, 1, "5", "Identificação")(2, 120, brancos(120), "Brancos")
   (122, 2, g.Pessoa == TRUDaPessoa::pFisica ? "01" : "02", "Tipo de inscrição")
   (124, 14, PadLeft(fiscal::DocumentoSemMascara(g.CNPJCPF), 14, '0'), "CNPJ/CPF")
   (138, 40, PadRight(g.Logradouro + " " + g.Numero + " " + g.Complemento, 40), "Endereço")
   (178, 12, PadRight(g.Bairro, 12), "Bairro")(190, 8, PadLeft(Digits(g.CEP), 8, '0'), "CEP")
   (198, 15, PadRight(g.Cidade, 15), "Cidade")(213, 2, PadRight(g.UF, 2), "UF")(215, 180, brancos(180), "Brancos")
   (395, 6, sequencial(remessa), "Sequencial");
  return r.Texto(400);
}

// Must be the last call: its sequence equals the total of records, as in header, one detail and
// trailer giving "000003".
void TRUDaBancoPine::GerarRegistroTrailler400(TStringList& remessa) {
  TRegistroCNAB r("trailer", nullptr);
  r(1, 1, "9", "Identificação")(2, 393, brancos(393), "Brancos")(395, 6, sequencial(remessa), "Sequencial");
  remessa.push_back(r.Texto(400));
}

// --- return ----------------------------------------------------------------------------

void TRUDaBancoPine::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  TRUDaBoleto& b = RUDaBoleto();
  if (StrToIntDef(Col(h, 77, 3), -1) != 643)
    throw ERUDaBoletoException(b.NomeArqRetorno + "não é um arquivo de retorno do Banco Pine");
  const std::string codigo = Trim(Col(h, 27, 20));
  const std::string nome = Trim(Col(h, 47, 30));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 109, 5), 0));
  b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));
  // The assignor's inscription is the first detail's: a file without movement (a header
  // and its trailer) has none, and the assignor's stays as it is.
  const std::string_view segunda =
      retorno.size() > 1 && Col(retorno[1], 1, 1) == "1" ? retorno[1] : std::string_view();
  const bool fisica = StrToIntDef(Col(segunda, 2, 2), 0) == 1;
  // A CPF has 11 digits at the right end of positions 4 to 17, so it is read from 7; a CNPJ takes
  // all 14.
  const std::string inscricao = Trim(fisica ? Col(segunda, 7, 11) : Col(segunda, 4, 14));
  ValidarDadosRetorno("", "", inscricao, false);
  TRUDaCedente& c = Cedente();
  // Comes before the assignments to the assignor below, so a file of another company is refused
  // without reaching them. With LeCedenteRetorno the code is taken from the file and there is
  // nothing to compare.
  if (!b.LeCedenteRetorno && codigo != Trim(c.CodigoCedente))
    throw ERUDaBoletoException("Código da Empresa do arquivo inválido " + codigo + " c:" + c.CodigoCedente);
  if (!segunda.empty()) c.TipoInscricao = fisica ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
  if (b.LeCedenteRetorno) {
    if (!segunda.empty()) c.SetCNPJCPF(inscricao);
    c.CodigoCedente = codigo;
    c.Nome = nome;
  }
}

void TRUDaBancoPine::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  t.NumeroDocumento = Col(l, 38, 25);
  t.SeuNumero = Col(l, 117, 10);
  t.SetCarteira(Col(l, 83, 3));
  t.EspecieDoc = CodigoToEspecieDoc(static_cast<int>(StrToIntDef(Col(l, 174, 2), 0)));
  DefineNossoNumeroTituloRetorno(l, t);
  const std::string carac = Col(l, 108, 1);
  t.CaracTitulo = carac == "1"   ? TRUDaCaracTitulo::tcSimples
                  : carac == "2" ? TRUDaCaracTitulo::tcVinculada
                  : carac == "3" ? TRUDaCaracTitulo::tcCaucionada
                                 : TRUDaCaracTitulo::tcDireta;
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorPago = ValorCentavos(l, 254, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  // Needs the two amounts above: 100.00 paid and 1.50 of interest give 101.50 received.
  t.ValorRecebido = t.ValorPago + t.ValorMoraJuros;
  // A day of 00 means no date: the title keeps the due date it had.
  if (Col(l, 147, 2) != "00") t.SetVencimento(ParseDDMMYY(Col(l, 147, 6)));
  if (Col(l, 386, 2) != "00") t.DataCredito = ParseDDMMYY(Col(l, 386, 6));
  const int ocorrencia = static_cast<int>(StrToIntDef(Col(l, 109, 2), 0));
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(ocorrencia);
  t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  // These are the three occurrences that have a reason list; for others no reason is stored.
  if (ocorrencia == 3 || ocorrencia == 15 || ocorrencia == 16) {
    for (std::size_t k = 0; k < 5; ++k) {
      const std::string m = Col(l, 378 + 2 * k, 2);
      const int n = static_cast<int>(StrToIntDef(m, 0));
      if (n <= 0) continue;  // zeros, blanks and letters are no code
      // The code is kept as in the file, with its leading zero, and goes in beside its text so
      // that the two lists match by index.
      t.MotivoRejeicaoComando.push_back(m);
      t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, n));
    }
  }
}

}  // namespace boleto
