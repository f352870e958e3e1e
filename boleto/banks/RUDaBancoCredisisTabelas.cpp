/*
 * Turns the numeric occurrence and reason codes of Credisis returns into program types and
 * Portuguese texts, and turns types back into codes. Each layout has its own constant occurrence
 * table, searched by code in one direction and by type in the other. Layout() is asked again on
 * every call, so the same code or type can give another answer once the layout changes.
 * Descriptions go through the code: type to code first, then code to row. Reason texts are chosen
 * by occurrence type, first from lists for the active layout and then from lists that serve both.
 */
#include "boleto/banks/RUDaBancoCredisis.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaMotivosFebraban240.h"
#include "boleto/banks/TabelaCodigos.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;

// Return occurrences; `ambos` marks the rows shared by both layouts.
struct Ocorrencia {
  // Held as a number, so the file's "06" and the integer 6 meet in the same row;
  // TipoOcorrenciaToCod pads it back to two digits.
  int codigo;
  // No type occurs twice within one table, which makes the search by type the exact inverse of the
  // search by code for listed rows. A second row with the same type would never be found by
  // porTipo.
  TO tipo;
  // Returned to callers as it stands, code prefix included. The prefix is typed by hand, so a
  // change to codigo must be repeated here.
  const char* texto;
};

// Rows for the 240 layout. Equal numbers do not mean equal events across layouts: 15 is "Franco de
// Pagamento" here but a settlement at the notary's office in kRetorno400, and 20 confirms a
// protest stop here but is an account debit there. For that reason the two tables cannot be merged
// or searched one after the other.
constexpr Ocorrencia kRetorno240[] = {
    {2, TO::toRetornoRegistroConfirmado, "02 – Entrada confirmada"},
    {3, TO::toRetornoRegistroRecusado, "03 – Entrada Rejeitada"},
    {4, TO::toRetornoTransferenciaCarteiraEntrada, "04 – Transferência de Carteira/Entrada"},
    {5, TO::toRetornoTransferenciaCarteiraBaixa, "05 – Transferência de Carteira/Baixa"},
    {6, TO::toRetornoLiquidado, "06 – Liquidação"},
    {9, TO::toRetornoBaixaAutomatica, "09 – Baixa"},
    {11, TO::toRetornoTituloEmSer, "11 – Títulos em Carteira (em ser)"},
    {12, TO::toRetornoAbatimentoConcedido, "12 – Confirmação Recebimento Instrução de Abatimento"},
    {13, TO::toRetornoAbatimentoCancelado, "13 – Confirmação Recebimento Instrução de Cancelamento Abatimento"},
    {14, TO::toRetornoVencimentoAlterado, "14 – Confirmação Recebimento Instrução Alteração de Vencimento"},
    {15, TO::toRetornoBaixadoFrancoPagamento, "15 – Franco de Pagamento"},
    {17, TO::toRetornoLiquidadoSemRegistro, "17 – Liquidação Após Baixa ou Liquidação Título Não Registrado"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19 – Confirmação Recebimento Instrução de Protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto,
     "20 – Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"},
    {23, TO::toRetornoEntradaEmCartorio, "23 – Remessa a Cartório"},
    {24, TO::toRetornoRetiradoDeCartorio, "24 – Retirada de Cartório e Manutenção em Carteira"},
    {25, TO::toRetornoBaixaPorProtesto, "25 – Protestado e Baixado"},
    {26, TO::toRetornoInstrucaoRejeitada, "26 – Instrução Rejeitada"},
    {27, TO::toRetornoAlteracaoUsoCedente, "27 – Confirmação do Pedido de Alteração de Outros Dados"},
    {28, TO::toRetornoDebitoTarifas, "28 – Débito de Tarifas/Custas"},
    {29, TO::toRetornoOcorrenciasDoSacado, "29 – Ocorrências do Sacado"},
    {30, TO::toRetornoAlteracaoDadosRejeitados, "30 – Alteração de Dados Rejeitada"},
    {44, TO::toRetornoChequeDevolvido, "44 – Título pago com cheque devolvido"},
    {50, TO::toRetornoChequePendenteCompensacao, "50 – Título pago com cheque pendente de compensação"},
};

// Rows used for any layout other than c240. Code 3 carries toRetornoComandoRecusado here, while
// kRetorno240 gives it toRetornoRegistroRecusado; TipoOcorrenciaToCod and the choice of reason
// list both depend on that difference.
constexpr Ocorrencia kRetorno400[] = {
    {2, TO::toRetornoRegistroConfirmado, "02-Confirmação de Entrada de Título"},
    {3, TO::toRetornoComandoRecusado, "03-Comando recusado"},
    {5, TO::toRetornoLiquidadoSemRegistro, "05-Liquidado sem registro"},
    {6, TO::toRetornoLiquidado, "06-Liquidação Normal"},
    {7, TO::toRetornoLiquidadoPorConta, "07-Liquidação por Conta"},
    {8, TO::toRetornoLiquidadoSaldoRestante, "08-Liquidação por Saldo"},
    {9, TO::toRetornoBaixaAutomatica, "09-Baixa de Título"},
    {10, TO::toRetornoBaixaSolicitada, "10-Baixa Solicitada"},
    {11, TO::toRetornoTituloEmSer, "11-Titulos em Ser"},
    {12, TO::toRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
    {13, TO::toRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {14, TO::toRetornoVencimentoAlterado, "14-Alteração de Vencimento do Titulo"},
    {15, TO::toRetornoLiquidadoEmCartorio, "15-Liquidação em Cartório"},
    {16, TO::toRetornoConfirmacaoAlteracaoJurosMora, "16-Confirmação de alteração de juros de mora"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-Confirmação de recebimento de instruções para protesto"},
    {20, TO::toRetornoDebitoEmConta, "20-Débito em Conta"},
    {21, TO::toRetornoNomeSacadoAlterado, "21-Alteração do Nome do Sacado"},
    {22, TO::toRetornoEnderecoSacadoAlterado, "22-Alteração do Endereço do Sacado"},
    {23, TO::toRetornoEntradaEmCartorio, "23-Indicação de encaminhamento a cartório"},
    {24, TO::toRetornoProtestoSustado, "24-Sustar Protesto"},
    {25, TO::toRetornoJurosDispensados, "25-Dispensar Juros"},
    {28, TO::toRetornoManutencaoTituloVencido, "28-Manutenção de titulo vencido"},
    {31, TO::toRetornoDescontoConcedido, "31-Conceder desconto"},
    {32, TO::toRetornoDescontoCancelado, "32-Não conceder desconto"},
    {33, TO::toRetornoDescontoRetificado, "33-Retificar desconto"},
    {34, TO::toRetornoAlterarDataDesconto, "34-Alterar data para desconto"},
    {35, TO::toRetornoRecebimentoInstrucaoAlterarJuros, "35-Cobrar multa"},
    {36, TO::toRetornoRecebimentoInstrucaoDispensarJuros, "36-Dispensar multa"},
    {37, TO::toRetornoDispensarIndexador, "37-Dispensar indexador"},
    {38, TO::toRetornoDispensarPrazoLimiteRecebimento, "38-Dispensar prazo limite para recebimento"},
    {39, TO::toRetornoAlterarPrazoLimiteRecebimento, "39-Alterar prazo limite para recebimento"},
    {44, TO::toRetornoChequeDevolvido, "44-Título pago com cheque devolvido"},
    {46, TO::toRetornoChequePendenteCompensacao, "46-Título pago com cheque, aguardando compensação"},
    {72, TO::toRetornoTipoCobrancaAlterado, "72-Alteração de tipo de cobrança"},
    {96, TO::toRetornoDespesasProtesto, "96-Despesas de Protesto"},
    {97, TO::toRetornoDespesasSustacaoProtesto, "97-Despesas de Sustação de Protesto"},
    {98, TO::toRetornoDebitoCustasAntecipadas, "98-Débito de Custas Antecipadas"},
};

// Reasons for settlements and write-offs in the 240 layout. The codes are 1 to 13 and 30, none of
// which appears in kBaixa. That matters because a write-off joins the results of both lists: a
// code added to both would produce two texts run together.
constexpr tabela::CodigoTexto kLiquidacao240[] = {
    {1, "Por saldo"}, {2, "Parcial"}, {3, "No proprio banco"}, {4, "Compensacao eletronica"},
    {5, "Compensacao convencional"}, {6, "Por meio eletronico"}, {7, "Apos feriado local"}, {8, "Em cartorio"},
    {9, "Comandada banco"}, {10, "Comandada cliente arquivo"}, {11, "Comandada cliente on-line"},
    {12, "Decurso prazo - cliente"}, {13, "Decurso prazo - banco"}, {30, "Liquidação no Guichê de Caixa em cheque"}};

// Reasons for a refused entry in the 240 layout. These texts carry no code prefix, unlike the 400
// lists, so a caller that wants the number shown has to add it. The numbering jumps from 67 to 88
// and then to 99.
constexpr tabela::CodigoTexto kRecusado240[] = {
    {1, "Codigo do banco invalido"},
    {2, "Codigo do registro detalhe invalido"},
    {3, "Codigo do segmento invalido"},
    {4, "Codigo de movimento nao permitido para carteira"},
    {5, "Codigo de movimento invalido"},
    {6, "Tipo/numero de inscricao do cedente invalidos"},
    {7, "Agencia/Conta/DV invalido"},
    {8, "Nosso numero invalido"},
    {9, "Nosso numero duplicado"},
    {10, "Carteira invalida"},
    {11, "Forma de cadastramento do titulo invalido"},
    {12, "Tipo de documento invalido"},
    {13, "Identificacao da emissao do bloqueto invalida"},
    {14, "Identificacao da distribuicao do bloqueto invalida"},
    {15, "Caracteristicas da cobranca incompativeis"},
    {16, "Data de vencimento invalida"},
    {17, "Data de vencimento anterior a data de emissao"},
    {18, "Vencimento fora do prazo de operacao"},
    {19, "Titulo a cargo de Bancos Correspondentes com vencimento inferior XX dias"},
    {20, "Valor do titulo invalido"},
    {21, "Especie do titulo invalida"},
    {22, "Especie nao permitida para a carteira"},
    {23, "Aceite invalido"},
    {24, "Data da emissao invalida"},
    {25, "Data da emissao posterior a data de entrada"},
    {26, "Codigo de juros de mora invalido"},
    {27, "Valor/Taxa de juros de mora invalido"},
    {28, "Codigo do desconto invalido"},
    {29, "Valor do desconto maior ou igual ao valor do titulo "},
    {30, "Desconto a conceder nao confere"},
    {31, "Concessao de desconto - ja existe desconto anterior"},
    {32, "Valor do IOF invalido"},
    {33, "Valor do abatimento invalido"},
    {34, "Valor do abatimento maior ou igual ao valor do titulo"},
    {35, "Abatimento a conceder nao confere"},
    {36, "Concessao de abatimento - ja existe abatimento anterior"},
    {37, "Codigo para protesto invalido"},
    {38, "Prazo para protesto invalido"},
    {39, "Pedido de protesto nao permitido para o titulo"},
    {40, "Titulo com ordem de protesto emitida"},
    {41, "Pedido de cancelamento/sustacao para titulos sem instrucao de protesto"},
    {42, "Codigo para baixa/devolucao invalido"},
    {43, "Prazo para baixa/devolucao invalido"},
    {44, "Codigo da moeda invalido"},
    {45, "Nome do sacado nao informado"},
    {46, "Tipo/numero de inscricao do sacado invalidos"},
    {47, "Endereco do sacado nao informado"},
    {48, "CEP invalido"},
    {49, "CEP sem praca de cobranca (nao localizado)"},
    {50, "CEP referente a um banco correspondente"},
    {51, "CEP incompativel com a unidade da federacao"},
    {52, "Unidade da federacao invalida"},
    {53, "Tipo/numero de inscricao do sacador/avalista invalidos"},
    {54, "Sacador/Avalista nao informado"},
    {55, "Nosso numero no banco correspondente nao informado"},
    {56, "Codigo do banco correspondente nao informado"},
    {57, "Codigo da multa invalido"},
    {58, "Data da multa invalida"},
    {59, "Valor/Percentual da multa invalido"},
    {60, "Movimento para titulo nao cadastrado"},
    {61, "Alteracao da agencia cobradora/DV invalida"},
    {62, "Tipo de impressao invalido"},
    {63, "Entrada para titulo ja cadastrado"},
    {64, "Numero da linha invalido"},
    {65, "Codigo do banco para debito invalido"},
    {66, "Agencia/Conta/DV para debito invalido"},
    {67, "Dados para debito incompativel com a identificacao da emissao do bloqueto"},
    {88, "Arquivo em duplicidade"},
    {99, "Contrato inexistente"},
};

// Reasons for a refused command in the 400 layout, with the code already inside each text. The
// numbers differ in meaning from kRecusado240: 8 is an invalid title value here and an invalid
// "nosso numero" there. Codes 78, 79 and 85 to 98 have no row.
constexpr tabela::CodigoTexto kComandoRecusado400[] = {
    {1, "01-Identificação inválida"},
    {2, "02-Variação da carteira inválida"},
    {3, "03-Valor dos juros por um dia inválido"},
    {4, "04-Valor do desconto inválido"},
    {5, "05-Espécie de título inválida para a carteira"},
    {6, "06-Espécie de valor variável inválida"},
    {7, "07-Prefixo da agência usuária inválido"},
    {8, "08-Valor do título inválido"},
    {9, "09-Data de vencimento inválida"},
    {10, "10-Fora do prazo admitido pela carteira"},
    {11, "11-Inexistência de margem para desconto"},
    {12, "12-Agência inexistente na praça do sacado"},
    {13, "13-Razões cadastrais"},
    {14, "14-Sacado interligado com o sacador"},
    {15, "15-Título sacado contra órgão do poder público"},
    {16, "16-Título preenchido de forma irregular"},
    {17, "17-Título rasurado"},
    {18, "18-Endereço do sacado não localizado ou incompleto"},
    {19, "19-Código do cedente inválido"},
    {20, "20-Nome ou endereço do cliente não informado"},
    {21, "21-Entrada de título já cadastrado"},
    {22, "22-Título em poder de terceiros"},
    {23, "23-Faixa nosso número excedida"},
    {24, "24-Título já baixado"},
    {25, "25-Título já liquidado"},
    {26, "26-Título já protestado"},
    {27, "27-Valor do abatimento inválido"},
    {28, "28-Data do desconto inválida"},
    {29, "29-Data de emissão inválida"},
    {30, "30-Data de vencimento anterior à data de emissão"},
    {31, "31-Carteira não aceita depósito ou saque"},
    {32, "32-Carteira não aceita cobrança simples"},
    {33, "33-Nosso número já existente"},
    {34, "34-Tipo de moeda inválido"},
    {35, "35-Tipo de carteira inválido"},
    {36, "36-Quantidade de valor variável inválida"},
    {37, "37-Valor do IOF incompatível com a espécie do documento"},
    {38, "38-Valor do IOF inválido"},
    {39, "39-Título sem borderô"},
    {40, "40-Nosso número não pertence ao cedente"},
    {41, "41-Agência cobradora não encontrada"},
    {42, "42-Título rejeitado pela agência cobradora"},
    {43, "43-Título vencido há mais de trinta dias"},
    {44, "44-Prazo de protesto inválido"},
    {45, "45-Código de instrução inválido"},
    {46, "46-Convenio encerrado"},
    {47, "47-Título em processo de protesto"},
    {48, "48-Título em processo de baixa"},
    {49, "49-Nome do sacado não informado"},
    {50, "50-CEP do sacado inválido"},
    {51, "51-Cidade do sacado não informada"},
    {52, "52-UF do sacado inválida"},
    {53, "53-Instrução não permitida para a carteira"},
    {54, "54-Alteração de vencimento não permitida"},
    {55, "55-Valor do abatimento maior que o valor do título"},
    {56, "56-Valor do desconto maior que o valor do título"},
    {57, "57-Data do desconto posterior ao vencimento"},
    {58, "58-Data da multa inválida"},
    {59, "59-Percentual da multa inválido"},
    {60, "60-Juros de mora inválidos"},
    {61, "61-Prazo de baixa inválido"},
    {62, "62-Código de ocorrência inválido"},
    {63, "63-DV do nosso número inválido"},
    {64, "64-Tipo de inscrição do sacado inválido"},
    {65, "65-CNPJ/CPF do sacado inválido"},
    {66, "66-Tipo de inscrição do cedente inválido"},
    {67, "67-CNPJ/CPF do cedente inválido"},
    {68, "68-Sacador/avalista não informado"},
    {69, "69-CNPJ/CPF do sacador/avalista inválido"},
    {70, "70-Título não cadastrado"},
    {71, "71-Registro em duplicidade no arquivo"},
    {72, "72-Quantidade de registros do arquivo inválida"},
    {73, "73-Número do arquivo inválido"},
    {74, "74-Data do arquivo inválida"},
    {75, "75-Número sequencial do registro inválido"},
    {76, "76-Modalidade de cobrança inválida"},
    {77, "77-Característica da cobrança incompatível"},
    {80, "80-Nosso número inválido"},
    {81, "81-Data para concessão do desconto inválida"},
    {82, "82-Prazo limite de recebimento inválido"},
    {83, "83-Valor mínimo de pagamento inválido"},
    {84, "84-Valor máximo de pagamento inválido"},
    {99, "99-Outros motivos"},
};

// One list for the five settlement types of the 400 layout, that is, occurrences 5, 6, 7, 8 and
// 15. Reasons 6 and 8 have no row.
constexpr tabela::CodigoTexto kLiquidacao400[] = {
    {1, "01-Liquidação normal"},
    {2, "02-Liquidação parcial"},
    {3, "03-Liquidação por saldo"},
    {4, "04-Liquidação com cheque a compensar"},
    {5, "05-Liquidação de título sem registro (carteira 7 tipo 4)"},
    {7, "07-Liquidação na apresentação"},
    {9, "09-Liquidação em cartório"}};

// Zero is a real reason here, so a caller must not treat motivo 0 as "no reason given".
constexpr tabela::CodigoTexto kTipoCobranca400[] = {
    {0, "00-Transferência de título de cobrança simples para descontada ou vice-versa"},
    {52, "52-Reembolso de título vendor ou descontado"}};

// Write-off and account debit reasons used in both layouts. Code 15 is left out on purpose of the
// lookup: its text depends on the layout and is supplied in CodMotivoRejeicaoToDescricao before
// this list is consulted. Keep new codes distinct from those of kLiquidacao240.
constexpr tabela::CodigoTexto kBaixa[] = {
    {0, "00-Solicitada pelo cliente"},
    {14, "14-Protestado"},
    {18, "18-Por alteração de carteira"},
    {19, "19-Débito automático"},
    {31, "31-Liquidado anteriormente"},
    {32, "32-Habilitado em processo"},
    {33, "33-Incobrável por nosso intermédio"},
    {34, "34-Transferido para créditos em liquidação"},
    {46, "46-Por alteração da variação"},
    {47, "47-Por alteração da variação"},
    {51, "51-Acerto"},
    {90, "90-Baixa automática"}};

// Reasons for a confirmed entry, the same in both layouts. Codes 0 and 18 also exist in kBaixa,
// and 0 has another text there, so the occurrence type must pick the list before the code is
// looked up.
constexpr tabela::CodigoTexto kConfirmado[] = {
    {0, "00-Por meio magnético"},
    {11, "11-Por via convencional"},
    {16, "16-Por alteração do código do cedente"},
    {17, "17-Por alteração da variação"},
    {18, "18-Por alteração de carteira"}};

// Takes the table by array reference so that N is deduced and the loop ends at the last row
// without an end marker. The tables differ in length, hence a template. The returned pointer
// refers to a constant table with static lifetime, so it stays valid and must not be freed.
template <std::size_t N>
const Ocorrencia* porCodigo(const Ocorrencia (&t)[N], int codigo) {
  for (const auto& o : t)
    if (o.codigo == codigo) return &o;
  // Null tells the caller that the code has no row; each caller chooses its own fallback.
  return nullptr;
}

// Reverse search, by type. It stops at the first match, so row order would start to matter if a
// type were ever listed twice.
template <std::size_t N>
const Ocorrencia* porTipo(const Ocorrencia (&t)[N], TO tipo) {
  for (const auto& o : t)
    if (o.tipo == tipo) return &o;
  return nullptr;
}

// Building a std::string from a null pointer is undefined behaviour, so a null text becomes an
// empty string here before any conversion takes place.
std::string ouVazio(const char* s) { return s != nullptr ? s : ""; }

// Joins the table lookup and the null guard, so reason texts can be appended to one another
// without a check at each use.
template <std::size_t N>
std::string texto(const tabela::CodigoTexto (&t)[N], int codigo) {
  return ouVazio(tabela::Texto(t, codigo));
}
}  // namespace

// Unlisted codes become toRetornoOutrasOcorrencias instead of raising an error. Code 7, for
// example, gives toRetornoLiquidadoPorConta in the 400 layout but falls to that default in the 240
// layout, whose table has no row 7.
TO TRUDaBancoCredisis::CodOcorrenciaToTipo(int codigo) {
  // The condition chooses between two calls and not between two tables, because arrays of
  // different length have no common type that would keep N.
  const Ocorrencia* o = Layout() == TRUDaLayoutRemessa::c240 ? porCodigo(kRetorno240, codigo) : porCodigo(kRetorno400, codigo);
  return o != nullptr ? o->tipo : TO::toRetornoOutrasOcorrencias;
}

// Gives the two-digit code for a type in the active layout. Types without a row answer "02", so a
// caller cannot tell from the result alone whether the type was listed. toRetornoOutrasOcorrencias
// is in neither table, so an unknown code does not survive a round trip.
std::string TRUDaBancoCredisis::TipoOcorrenciaToCod(TO v) {
  const bool c240 = Layout() == TRUDaLayoutRemessa::c240;
  // kRetorno400 lists code 3 under toRetornoComandoRecusado only. Without this line a refused
  // registration would find no row and come out as "02", a confirmed entry.
  if (!c240 && v == TO::toRetornoRegistroRecusado) return "03";
  const Ocorrencia* o = c240 ? porTipo(kRetorno240, v) : porTipo(kRetorno400, v);
  // Padding to two digits makes 6 into "06"; codes from 10 up are already full width.
  return o != nullptr ? IntZero(o->codigo, 2) : "02";
}

// Goes through the code so that both refusal types of the 400 layout reach the same row:
// toRetornoRegistroRecusado becomes "03", then 3, then "03-Comando recusado". A type without a row
// takes the text of code 2, following the fallback in TipoOcorrenciaToCod.
std::string TRUDaBancoCredisis::TipoOcorrenciaToDescricao(TO v) {
  // The default 0 for text that is not a number matches no row in either table, so it would lead
  // to an empty description.
  const int codigo = static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0));
  const Ocorrencia* o = Layout() == TRUDaLayoutRemessa::c240 ? porCodigo(kRetorno240, codigo) : porCodigo(kRetorno400, codigo);
  return o != nullptr ? o->texto : "";
}

// Builds the text in two steps: the layout's own list fills s, then a list common to both layouts
// may add to it. The caller should pass the type that CodOcorrenciaToTipo gave under the same
// layout, since the type decides which list explains the number.
std::string TRUDaBancoCredisis::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  const bool c240 = Layout() == TRUDaLayoutRemessa::c240;
  std::string s;
  if (c240) {
    switch (v) {
      // A write-off shares the settlement list here and goes on to kBaixa below. Reason 9 is
      // answered by this list, reason 14 by kBaixa.
      case TO::toRetornoBaixaAutomatica:
      case TO::toRetornoLiquidado:
      case TO::toRetornoLiquidadoSemRegistro: s = texto(kLiquidacao240, motivo); break;
      // Fee reasons come from the shared Febraban table, not from a list kept here.
      case TO::toRetornoDebitoTarifas: s = ouVazio(TarifaFebraban240(motivo)); break;
      case TO::toRetornoRegistroRecusado: s = texto(kRecusado240, motivo); break;
      default: break;
    }
  } else {
    switch (v) {
      // Occurrence 3 arrives as this type in the 400 layout. toRetornoRegistroRecusado has no case
      // in this branch and yields an empty text.
      case TO::toRetornoComandoRecusado: s = texto(kComandoRecusado400, motivo); break;
      case TO::toRetornoLiquidado:
      case TO::toRetornoLiquidadoEmCartorio:
      case TO::toRetornoLiquidadoPorConta:
      case TO::toRetornoLiquidadoSaldoRestante:
      case TO::toRetornoLiquidadoSemRegistro: s = texto(kLiquidacao400, motivo); break;
      case TO::toRetornoTipoCobrancaAlterado:
      case TO::toRetornoTituloPagoEmCheque: s = texto(kTipoCobranca400, motivo); break;
      default: break;
    }
  }
  // The lists of both layouts answer after the layout's own.
  switch (v) {
    // Only a write-off in the 240 layout can reach this point with s already filled; for the other
    // two types s is still empty. The codes of the two lists do not overlap, so at most one listed
    // text results.
    case TO::toRetornoBaixaAutomatica:
    case TO::toRetornoBaixaSolicitada:
    case TO::toRetornoDebitoEmConta:
      // Decided before the lookup because reason 15 is the one write-off code whose wording
      // differs between layouts.
      if (motivo == 15) return s + (c240 ? "15-Título Excluído" : "15-Protestado");
      return s + texto(kBaixa, motivo);
    // Neither branch above handles this type, so s is empty and the result is the kConfirmado text
    // alone.
    case TO::toRetornoRegistroConfirmado: return s + texto(kConfirmado, motivo);
    default: return s;
  }
}

}  // namespace boleto
