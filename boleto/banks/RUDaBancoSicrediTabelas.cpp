// Sicredi occurrence codes both ways, occurrence descriptions and motive texts.
#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoSicredi.h"
#include "boleto/banks/TabelaCodigos.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
using tabela::CodigoTexto;
using tabela::CodigoTipo;
using tabela::Ocorrencia;

// Occurrences whose number or text belongs to CNAB 240 alone. The same number can mean something
// else in kRetorno400: 27 is a confirmed change of other data here and a rejected write-off there.
// A new code whose meaning depends on the layout therefore goes in these two tables, not in the
// shared ones. Each row serves three lookups: code to type, type to code, and code to text.
constexpr Ocorrencia kRetorno240[] = {
    {7, TO::toRetornoRecebimentoInstrucaoConcederDesconto, "07-Confirmação do Recebimento da Instrução de desconto"},
    {8, TO::toRetornoRecebimentoInstrucaoCancelarDesconto, "08-Confirmação do Recebimento do Cancelamento do desconto"},
    {24, TO::toRetornoRetiradoDeCartorio, "24-Retirada de Cartório e Manutenção em Carteira"},
    {25, TO::toRetornoBaixaPorProtesto, "25-Protestado e Baixado"},
    {26, TO::toRetornoInstrucaoRejeitada, "26-Instrução Rejeitada"},
    {27, TO::toRetornoAlteracaoUsoCedente, "27-Confirmação do Pedido de Alteração de Outros Dados"},
    {36, TO::toRetornoBaixaRejeitada, "36-Baixa Rejeitada"},
    {51, TO::toRetornoTituloDDAReconhecidoPagador, "51-Título Dda Reconhecido Pelo Pagador"},
    {52, TO::toRetornoTituloDDANaoReconhecidoPagador, "52-Título Dda não Reconhecido Pelo Pagador"},
    {91, TO::toRetornoIntensaoPagamento, "07-Intenção de pagamento"}};

// The counterpart of kRetorno240, used for any layout that is not c240. Code 7 shows why the two
// are kept apart: it is an intention of payment here and a granted discount in CNAB 240. A type
// listed here must keep a single code, because the row is also read backwards when a type is
// turned into its code.
constexpr Ocorrencia kRetorno400[] = {
    {7, TO::toRetornoIntensaoPagamento, "07-Intenção de pagamento"},
    {10, TO::toRetornoBaixadoInstAgencia, "10-Baixado Conforme Instruções da Cooperativa de Crédito"},
    {15, TO::toRetornoLiquidadoEmCartorio, "15-Liquidação em Cartório"},
    {24, TO::toRetornoEntradaRejeitaCEPIrregular, "24-Entrada Rejeitada Por Cep Irregular"},
    {27, TO::toRetornoBaixaRejeitada, "27-Baixa Rejeitada"},
    {29, TO::toRetornoRejeicaoSacado, "29-Rejeição do Pagador"},
    {32, TO::toRetornoInstrucaoRejeitada, "32-Instrução Rejeitada"},
    {33, TO::toRetornoAlteracaoDadosNovaEntrada, "33-Confirmação de Pedido de Alteração de Outros Dados"},
    {34, TO::toRetornoRetiradoDeCartorio, "34-Retirado de Cartório e Manutenção em Carteira"},
    {35, TO::toRetornoAceiteSacado, "35-Aceite do Pagador"}};

// Codes read the same way in both layouts, consulted after the layout's own table has missed. A
// row here is therefore hidden by a row with the same number there. The one such overlap is 10 in
// CNAB 400, and both rows name the same type, so the result does not depend on the order. Code 9
// reads as toRetornoBaixadoViaArquivo, although kCodComum writes 9 for toRetornoBaixado as well.
constexpr CodigoTipo kRetornoComum[] = {
    {2, TO::toRetornoRegistroConfirmado}, {3, TO::toRetornoRegistroRecusado}, {6, TO::toRetornoLiquidado},
    {9, TO::toRetornoBaixadoViaArquivo}, {10, TO::toRetornoBaixadoInstAgencia},
    {12, TO::toRetornoRecebimentoInstrucaoConcederAbatimento}, {13, TO::toRetornoRecebimentoInstrucaoCancelarAbatimento},
    {14, TO::toRetornoRecebimentoInstrucaoAlterarVencimento}, {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar}, {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto},
    {23, TO::toRetornoEntradaEmCartorio}, {28, TO::toRetornoDebitoTarifas}, {30, TO::toRetornoAlteracaoDadosRejeitados},
    {78, TO::toRetornoConfRecPedidoNegativacao}, {79, TO::toRetornoConfRecPedidoExclusaoNegativacao},
    {80, TO::toRetornoConfEntradaNegativacao}, {81, TO::toRetornoEntradaNegativacaoRejeitada},
    {82, TO::toRetornoConfExclusaoNegativacao}, {83, TO::toRetornoExclusaoNegativacaoRejeitada},
    {84, TO::toRetornoExcusaoNegativacaoOutrosMotivos}, {85, TO::toRetornoOcorrenciaInfOutrosMotivos}};

// The codes written for each type; "02" for entry confirmed is the final default. Code 10
// is listed too: a CNAB 240 return that reads 10 describes that write-off, not an entry.
constexpr CodigoTipo kCodComum[] = {
    {10, TO::toRetornoBaixadoInstAgencia}, {3, TO::toRetornoRegistroRecusado}, {6, TO::toRetornoLiquidado}, {9, TO::toRetornoBaixado},
    {9, TO::toRetornoBaixadoViaArquivo}, {12, TO::toRetornoRecebimentoInstrucaoConcederAbatimento},
    {13, TO::toRetornoRecebimentoInstrucaoCancelarAbatimento}, {14, TO::toRetornoRecebimentoInstrucaoAlterarVencimento},
    {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro}, {19, TO::toRetornoRecebimentoInstrucaoProtestar},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto}, {23, TO::toRetornoEntradaEmCartorio},
    {28, TO::toRetornoDebitoTarifas}, {30, TO::toRetornoAlteracaoDadosRejeitados},
    {78, TO::toRetornoConfRecPedidoNegativacao}, {79, TO::toRetornoConfRecPedidoExclusaoNegativacao},
    {80, TO::toRetornoConfEntradaNegativacao}, {81, TO::toRetornoEntradaNegativacaoRejeitada},
    {82, TO::toRetornoConfExclusaoNegativacao}, {83, TO::toRetornoExclusaoNegativacaoRejeitada},
    {84, TO::toRetornoExcusaoNegativacaoOutrosMotivos}, {85, TO::toRetornoOcorrenciaInfOutrosMotivos}};

// Texts for the shared codes, keyed by number and not by type, so two types written with one code
// share one text: toRetornoBaixado and toRetornoBaixadoViaArquivo both become 9 and read
// "09-Baixa". Row 2 also serves every type without a code of its own, since TipoOcorrenciaToCod
// falls back to "02".
constexpr CodigoTexto kDescricaoComum[] = {
    {2, "02-Entrada Confirmada"}, {3, "03-Entrada Rejeitada"}, {6, "06-Liquidação"}, {9, "09-Baixa"},
    {12, "12-Confirmação do Recebimento Instrução de Abatimento"},
    {13, "13-Confirmação do Recebimento Instrução de Cancelamento Abatimento"},
    {14, "14-Confirmação do Recebimento Instrução Alteração de Vencimento"},
    {17, "17-Liquidação após Baixa ou Liquidação Título não Registrado"},
    {19, "19-Confirmação do Recebimento Instrução de Protesto"},
    {20, "20-Confirmação do Recebimento Instrução de Sustação/Cancelamento de Protesto"},
    {23, "23-Entrada de Título em Cartório"}, {28, "28-Débito de Tarifas Custas"}, {30, "30-Alteração Rejeitada"},
    {78, "78-Confirmação de Recebimento de Pedido de Negativação"},
    {79, "79-Confirmação de Recebimento de Pedido Exclusão de Negativação"},
    {80, "80-Confirmação de Entrada de Negativação"}, {81, "81-Entrada de Negativação Rejeitada"},
    {82, "82-Confirmação de Exclusão de Negativação"}, {83, "83-Exclusão de Negativação Rejeitada"},
    {84, "84-Exclusão de Negativação por Outros Motivos"}, {85, "85-Ocorrência Informacional por Outros Motivos"}};

// Instruction codes of a remittance, a numbering separate from that of the returns: 6 changes the
// due date here, while a return's 6 is a settlement. Registration has no row, because
// CodOcorrenciaToTipoRemessa answers it for any code not found here.
constexpr CodigoTipo kRemessa[] = {
    {2, TO::toRemessaBaixar}, {4, TO::toRemessaConcederAbatimento}, {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento}, {9, TO::toRemessaProtestar}, {18, TO::toRemessaCancelarInstrucaoProtestoBaixa},
    {19, TO::toRemessaCancelarInstrucaoProtesto}, {31, TO::toRemessaOutrasOcorrencias}};

// A motive of a return: a number (codigo) or a two-letter code (letra), and its text.
struct Motivo {
  // Compared by value when letra is null. Rows with a letter code hold -1 as a filler, which
  // procurar does not look at.
  int codigo;
  // Null marks a numeric row. When it is set, it alone decides the match and codigo is ignored.
  const char* letra;
  // The full text returned to the caller, with the code already printed at its start, so nothing
  // is put before it when a row matches.
  const char* texto;
};

// How a CNAB 240 title was paid. It is shared by the two settlement types and by toRetornoBaixado,
// which looks in k240Baixa too. The numbers must be read together with the occurrence: 4 is
// electronic clearing here, a protest fee in k240Tarifas and a movement not allowed for the
// portfolio in k240Rejeicoes.
constexpr Motivo k240Liquidacao[] = {
    {1, nullptr, "01 - Por saldo"}, {2, nullptr, "02 - Por conta"},
    {3, nullptr, "03 - Liquidação no guichê de caixa em dinheiro"}, {4, nullptr, "04 - Compensação eletrônica"},
    {5, nullptr, "05 - Compensação convencional"}, {6, nullptr, "06 - Por meio eletrônico"},
    {7, nullptr, "07 - Após feriado local"}, {8, nullptr, "08 - Em cartório"},
    {30, nullptr, "30 - Liquidação no guichê de caixa em cheque"}, {31, nullptr, "31 - Liquidação em banco correspondente"},
    {61, nullptr, "61 - Liquidação PIX "}};

// Reasons for a write-off, looked up for toRetornoBaixado next to k240Liquidacao. The two tables
// share no number (9 to 15 here, against 1 to 8, 30, 31 and 61 there). If one were added to both,
// the text from this table would win.
constexpr Motivo k240Baixa[] = {
    {9, nullptr, "09 - Comandada banco"}, {10, nullptr, "10 - Comandada cliente arquivo"},
    {11, nullptr, "11 - Comandada cliente on-line"}, {12, nullptr, "12 - Decurso prazo - cliente"},
    {13, nullptr, "13 - Decurso prazo - banco"}, {14, nullptr, "14 - Protestado"}, {15, nullptr, "15 - Título excluído"}};

// Fees and costs behind a tariff debit in CNAB 240. The numbering has gaps: 7 and 14 to 16 have no
// row, so "07" comes out as "07 - Outros motivos". The last two rows are letter codes, which take
// the same path through procurar as the numbers.
constexpr Motivo k240Tarifas[] = {
    {1, nullptr, "01 - Tarifa de extrato de posição"}, {2, nullptr, "02 - Tarifa de manutenção de título vencido"},
    {3, nullptr, "03 - Tarifa de sustação"}, {4, nullptr, "04 - Tarifa de protesto"},
    {5, nullptr, "05 - Tarifa de outras instruções"}, {6, nullptr, "06 - Tarifa de outras ocorrências"},
    {8, nullptr, "08 - Custas de protesto"}, {9, nullptr, "09 - Custas de sustação de protesto"},
    {10, nullptr, "10 - Custas de cartório distribuidor"}, {11, nullptr, "11 - Custas de edital"},
    {12, nullptr, "12 - Tarifa sobre devolução de título vencido"},
    {13, nullptr, "13 - Tarifa sobre registro cobrada na baixa/liquidação"},
    {17, nullptr, "17 - Tarifa sobre prorrogação de vencimento"},
    {18, nullptr, "18 - Tarifa sobre alteração de abatimento/desconto"},
    {19, nullptr, "19 - Tarifa sobre arquivo mensal (Em ser)"},
    {20, nullptr, "20 - Tarifa sobre emissão de bloqueto pré-emitido pelo banco"},
    {-1, "S4", "S4 - Tarifa de Inclusão Negativação"}, {-1, "S5", "S5 - Tarifa de Exclusão Negativação"}};

// Reply to a protest instruction in CNAB 400. These codes have a single letter and must arrive
// unpadded, since procurar compares the whole string: "A" matches, while "0A" or "A1" does not.
constexpr Motivo k400Aceite[] = {{-1, "A", "A-Aceito"}, {-1, "D", "D-Desprezado"}};
// Shared by the rejected negativation entry and the rejected negativation exclusion. A miss here
// gives the "não identificados" text instead of the "Outros Motivos" text that the other CNAB 400
// tables fall back to.
constexpr Motivo k400NegativacaoRejeitada[] = {{-1, "S1", "S1 – Rejeitado pela empresa de negativação parceira."}};

// Motives for a refused change of data in CNAB 400, occurrence 30. Letter and numeric rows can be
// mixed in any order, since each row is tested on its own. The doubled backslashes are C++
// escapes, so the text for 15 shows a single backslash between the words.
constexpr Motivo k400AlteracaoDadosRejeitados[] = {
    {-1, "C5", "C5-Título rejeitado pela centralizadora"},
    {-1, "C6", "C6-Título já liquidado"},
    {-1, "C7", "C7-Título já baixado"},
    {1, nullptr, "01-Código do banco inválido"},
    {5, nullptr, "05-Código da ocorrência não numérico"},
    {8, nullptr, "08-Nosso número inválido"},
    {15, nullptr, "15-Agência\\Carteira\\Conta\\nosso número inválidos"},
    {28, nullptr, "28-Não implementado"},
    {29, nullptr, "29-Valor do desconto maior/igual ao valor do título"},
    {33, nullptr, "33-Valor do abatimento inválido"},
    {34, nullptr, "34-Valor do abatimento maior/igual ao valor do título"},
    {38, nullptr, "38-Prazo para protesto inválido"},
    {39, nullptr, "39-Pedido de protesto não permitido para o título"},
    {40, nullptr, "40-Título com ordem de protesto emitida"},
    {60, nullptr, "60-Movimento para título não cadastrado"},
};

// Looked up through comAceito, so besides 14 the type also has a text for the accepted code: "00"
// gives the one that aceito holds for toRetornoBaixadoInstAgencia.
constexpr Motivo k400BaixadoInstAgencia[] = {
    {14, nullptr, "14-Titulo protestado"},
};

// Motives for a refused write-off in CNAB 400, occurrence 27. It overlaps
// k400AlteracaoDadosRejeitados in part, but each type searches its own table alone, so a motive
// added to one does not appear for the other.
constexpr Motivo k400BaixaRejeitada[] = {
    {-1, "A1", "A1-Praça do pagador não cadastrada"},
    {-1, "C6", "C6-Título já liquidado"},
    {-1, "C5", "C5-Título rejeitado pela centralizadora"},
    {-1, "C7", "C7-Título já baixado"},
    {7, nullptr, "07-Agência\\Conta\\Dígito inválidos"},
    {8, nullptr, "08-Nosso número inválido"},
    {10, nullptr, "10-Carteira inválida"},
    {15, nullptr, "15-Agência\\Carteira\\Conta\\nosso número inválidos"},
    {40, nullptr, "40-Título com ordem de protesto emitida"},
    {60, nullptr, "60-Movimento para título não cadastrado"},
};

// Fees of a CNAB 400 tariff debit. The list is separate from k240Tarifas because the codes differ:
// the fee for keeping an overdue title is "A9" here and number 2 there.
constexpr Motivo k400DebitoTarifas[] = {
    {-1, "A9", "A9-Tarifa de manutenção de título vencido"},
    {-1, "B1", "B1-Tarifa de baixa da carteira"},
    {-1, "B2", "B2-Tarifa de registro de entrada do título"},
    {-1, "B3", "B3-Tarifa de entrada em cartório"},
    {-1, "E1", "E1-Tarifa de e-mail/SMS enviado"},
    {-1, "F5", "F5-Tarifa de entrada na rede SICREDI"},
    {-1, "S4", "S4-Tarifa de inclusão de negativação"},
    {-1, "S5", "S5-Tarifa de exclusão de negativação"},
    {3, nullptr, "03-Tarifa de sustação"},
    {4, nullptr, "04-Tarifa de protesto"},
    {8, nullptr, "08-Custas de protesto"},
};

// Stages of a title at the notary's office, occurrence 23. All rows are letter codes, so any
// numeric motive, "00" included, ends in "Outros Motivos".
constexpr Motivo k400EntradaEmCartorio[] = {
    {-1, "G2", "G2-Título aceito: sacado notificado"},
    {-1, "G3", "G3-Título aceito: sacado não localizado"},
    {-1, "G4", "G4-Título aceito: falta título(agência cedente deverá enviá-lo)"},
    {-1, "G6", "G6-Título aceito: aguardando prazo legal"},
    {-1, "G7", "G7-Título aceito: documentação em análise pelo cartório"},
};

// Occurrence 24 of CNAB 400 has its own wording for 48, "CEP irregular", where
// k400RegistroRecusado says "CEP inválido" for the same number.
constexpr Motivo k400EntradaRejeitaCEPIrregular[] = {
    {48, nullptr, "48-CEP irregular"},
};

// Motives for a refused instruction in CNAB 400, occurrence 32. Several letter codes mean
// something else in k400RegistroRecusado: "K9" is a non-working day here and a title from another
// jurisdiction there, and "J8" is a discounted portfolio here and a filling error there. The two
// tables must not be merged, and a row should not be copied across without checking its meaning.
constexpr Motivo k400InstrucaoRejeitada[] = {
    {-1, "A1", "A1-Praça do pagador não cadastrada"},
    {-1, "A2", "A2-Tipo de cobrança do título divergente com a praça do pagador"},
    {-1, "A4", "A4-Título com data de vencimento vencida para protesto"},
    {-1, "A5", "A5-Título com data de vencimento inferior ao prazo mínimo de protesto"},
    {-1, "A6", "A6-Título protestado: instrução não permitida"},
    {-1, "B4", "B4-Tipo de moeda inválido"},
    {-1, "B5", "B5-Tipo de desconto/juros inválido"},
    {-1, "B6", "B6-Mensagem padrão não cadastrada"},
    {-1, "B7", "B7-Seu número inválido"},
    {-1, "B8", "B8-Percentual de multa inválido"},
    {-1, "B9", "B9-Valor ou percentual de juros inválido"},
    {-1, "C4", "C4-Título já consta na data de instrução"},
    {-1, "C5", "C5-Título rejeitado pela centralizadora"},
    {-1, "C6", "C6-Título já liquidado"},
    {-1, "C7", "C7-Título já baixado"},
    {-1, "D2", "D2-Espécie de documento não permite protesto de título"},
    {-1, "F3", "F3-Alteração de vencimento para data anterior ao dia útil seguinte"},
    {-1, "F7", "F7-Data de vencimento igual à cadastrada"},
    {-1, "F8", "F8-Valor de abatimento superior ao permitido"},
    {-1, "F9", "F9-Título com instrução de protesto: alteração não permitida"},
    {-1, "G1", "G1-Instrução não permitida para o tipo de cobrança"},
    {-1, "G5", "G5-Título sem instrução de protesto"},
    {-1, "G8", "G8-Título com instrução de sustação de protesto"},
    {-1, "G9", "G9-Título protestado: sustação não permitida"},
    {-1, "H1", "H1-Nosso número não numérico"},
    {-1, "L3", "L3-Título com negativação automática: instrução não permitida"},
    {-1, "L4", "L4-Título com protesto automático: instrução não permitida"},
    {-1, "J8", "J8-Instrução não permitida para título de carteira descontada"},
    {-1, "I9", "I9-Data limite de desconto inválida"},
    {-1, "K9", "K9-Dia não útil para instrução"},
    {-1, "A3", "A3-Cooperativa/agência depositária divergente: atualiza o cadastro de praças da Coop./agência beneficiária"},
    {-1, "C8", "C8-Existe mesma instrução pendente de confirmação para este título"},
    {-1, "C9", "C9-Alteração do vencimento para data anterior à de entrada"},
    {-1, "J3", "J3-Título com negativação: instrução não permitida"},
    {-1, "D1", "D1-Título com data de emissão inválida"},
    {-1, "K1", "K1-Título com rateio de crédito: instrução não permitida"},
    {-1, "G4", "G4-Título aceito: Falta título (cooperativa/ag. beneficiária deverá enviá-lo)"},
    {-1, "L6", "L6-Título com baixa automática: instrução não permitida"},
    {1, nullptr, "01-Código do banco inválido"},
    {2, nullptr, "02-Código do registro detalhe inválido"},
    {3, nullptr, "03-Código da ocorrência inválido"},
    {4, nullptr, "04-Código de ocorrência não permitida para a carteira"},
    {5, nullptr, "05-Código de ocorrência não numérico"},
    {7, nullptr, "07-Cooperativa/agência/conta/dígito inválidos"},
    {8, nullptr, "08-Nosso número inválido"},
    {10, nullptr, "10-Carteira inválida"},
    {15, nullptr, "15-Cooperativa/carteira/agência/conta/nosso número inválidos"},
    {16, nullptr, "16-Data de vencimento inválida"},
    {17, nullptr, "17-Data de vencimento anterior à data de emissão"},
    {21, nullptr, "21-Espécie do título inválida"},
    {22, nullptr, "22-Espécie não permitida para a carteira"},
    {24, nullptr, "24-Data de emissão inválida"},
    {29, nullptr, "29-Valor do desconto maior/igual ao valor do título"},
    {31, nullptr, "31-Concessão de desconto - existe desconto anterior"},
    {33, nullptr, "33-Valor do abatimento inválido"},
    {34, nullptr, "34-Valor do abatimento maior/igual ao valor do título"},
    {36, nullptr, "36-Concessão de abatimento - existe abatimento anterior"},
    {38, nullptr, "38-Prazo para protesto inválido"},
    {39, nullptr, "39-Pedido de protesto não permitido para o título"},
    {40, nullptr, "40-Título com ordem de protesto emitida"},
    {41, nullptr, "41-Pedido cancelamento/sustação sem instrução de protesto"},
    {45, nullptr, "45-Nome do pagador não informado"},
    {46, nullptr, "46-Tipo/número de inscrição do pagador inválidos"},
    {47, nullptr, "47-Endereço do pagador não informado"},
    {60, nullptr, "60-Movimento para título não cadastrado"},
};

// Where or by what means a CNAB 400 title was paid, occurrence 6. There is no numeric row, so the
// accepted code "00" always misses here and gets its text from aceito, while "X6" gives "X6-Pago
// por PIX".
constexpr Motivo k400Liquidado[] = {
    {-1, "A8", "A8-Recebimento da liquidação fora da rede Sicredi - via compensação eletrônica"},
    {-1, "C7", "C7-Título já baixado"},
    {-1, "H5", "H5-Recebimento de liquidação fora da rede Sicredi - VLB Inferior - via compensação"},
    {-1, "H6", "H6-Recebimento de liquidação fora da rede Sicredi - VLB Superior - via compensação"},
    {-1, "H8", "H8-Recebimento de liquidação fora da rede Sicredi - contingência via compensação"},
    {-1, "X1", "X1-Pago com dinheiro"},
    {-1, "X2", "X2-Pago com cheque"},
    {-1, "X3", "X3-Pago por débito em conta"},
    {-1, "X4", "X4-Pago em caixa eletrônico"},
    {-1, "X5", "X5-Pago pela internet"},
    {-1, "X0", "X0-Pago no guichê da cooperativa"},
    {-1, "X6", "X6-Pago por PIX"},
    {-1, "X7", "X7-Pago em correspondente"},
    {-1, "X8", "X8-Pago em lotérica"},
    {-1, "X9", "X9-Pago por débito automático"},
    {-1, "XA", "XA-Pago por agendamento"},
    {-1, "XB", "XB-Pago com cheque - bloqueado 144 horas"},
    {-1, "C6", "C6-Título já Liquidado"},
};

// Settlement after write-off or without registration, occurrence 17. It repeats the clearing codes
// of k400Liquidado but has none of the "X" codes, so "X1" yields "X1 - Outros Motivos" for this
// type.
constexpr Motivo k400LiquidadoAposBaixaOuNaoRegistro[] = {
    {-1, "A8", "A8-Recebimento da liquidação fora da rede Sicredi - via compensação eletrônica"},
    {-1, "C6", "C6-Título já liquidado"},
    {-1, "H5", "H5-Recebimento de liquidação fora da rede Sicredi - VLB Inferior - via compensação"},
    {-1, "H6", "H6-Recebimento de liquidação fora da rede Sicredi - VLB Superior - via compensação"},
    {-1, "H8", "H8-Recebimento de liquidação fora da rede Sicredi - contingência via compensação"},
    {-1, "C7", "C7-Título já baixado"},
};

// Motives for a refused entry in CNAB 400, occurrence 3. It covers both defects of the submitted
// data and objections to the paper title, such as a missing signature or an erased date. Order
// does not matter to the result as long as each code stays unique: procurar returns the first
// match, so a second row with the same code would never be seen.
constexpr Motivo k400RegistroRecusado[] = {
    {-1, "A1", "A1-Praça do sacado não cadastrada"},
    {-1, "A2", "A2-Tipo de cobrança do título divergente com a praça do sacado"},
    {-1, "A3", "A3-Agência depositária divergente: atualiza o cadastro de praças da agência cedente"},
    {-1, "A4", "A4-Título com data de vencimento vencida para protesto"},
    {-1, "B4", "B4-Tipo de moeda inválido"},
    {-1, "B5", "B5-Tipo de desconto/juros inválido"},
    {-1, "B6", "B6-Mensagem padrão não cadastrada"},
    {-1, "B7", "B7-Seu número inválido"},
    {-1, "B8", "B8-Percentual de multa inválido"},
    {-1, "B9", "B9-Valor ou percentual de juros inválido"},
    {-1, "C5", "C5-Título rejeitado pela centralizadora"},
    {-1, "C6", "C6-Título já liquidado"},
    {-1, "D5", "D5-Quantidade inválida no pedido de bloquetos pré-impressos da cobrança sem registro"},
    {-1, "D7", "D7-Cidade ou Estado do sacado não informado"},
    {-1, "F6", "F6-Nosso número/número da parcela fora de sequência - total de parcelas inválido"},
    {-1, "H7", "H7-Espécie de documento necessita cedente ou avalista PJ"},
    {-1, "H9", "H9-Dados do título não conferem com disquete"},
    {-1, "I1", "I1-Sacado e sacador/avalista são a mesma pessoa"},
    {-1, "I2", "I2-Aguardar um dia útil após o vencimento para protestar"},
    {-1, "I3", "I3-Data do vencimento rasurada"},
    {-1, "I4", "I4-Vencimento - extenso não confere com número"},
    {-1, "I5", "I5-Falta data de vencimento no título"},
    {-1, "I6", "I6-DM/DMI sem comprovante autenticado ou declaração"},
    {-1, "I7", "I7-Comprovante ilegível para conferência e microfilmagem"},
    {-1, "I8", "I8-Nome solicitado não confere com emitente ou sacado"},
    {-1, "I9", "I9-Confirmar se são 2 emitentes. Se sim, indicar os dados dos 2"},
    {-1, "J1", "J1-Endereço do sacado igual ao do sacador ou do portador"},
    {-1, "J2", "J2-Endereço do apresentante incompleto ou não informado"},
    {-1, "J3", "J3-Rua/número inexistente no endereço"},
    {-1, "J4", "J4-Falta endosso do favorecido para o apresentante"},
    {-1, "J5", "J5-Data da emissão rasurada"},
    {-1, "J6", "J6-Falta assinatura do sacado no título"},
    {-1, "J7", "J7-Nome do apresentante não informado/incompleto/incorreto"},
    {-1, "J8", "J8-Erro de preenchimento do título"},
    {-1, "J9", "J9-Título com direito de regresso vencido"},
    {-1, "K1", "K1-Título apresentado em duplicidade"},
    {-1, "K2", "K2-Título já protestado"},
    {-1, "K3", "K3-Letra de câmbio vencida - falta aceite do sacado"},
    {-1, "K4", "K4-Falta declaração de saldo assinada no título"},
    {-1, "K5", "K5-Contrato de câmbio - falta conta gráfica"},
    {-1, "K6", "K6-Ausência do documento físico"},
    {-1, "K7", "K7-Sacado falecido"},
    {-1, "K8", "K8-Sacado apresentou quitação do título"},
    {-1, "K9", "K9-Título de outra jurisdição territorial"},
    {-1, "L1", "L1-Título com emissão anterior a concordata do sacado"},
    {-1, "L2", "L2-Sacado consta na lista de falência"},
    {-1, "L3", "L3-Apresentante não aceita publicação de edital"},
    {-1, "L4", "L4-Dados do sacador em branco ou inválido"},
    {-1, "C1", "C1-Título com prazo para protesto menor que o mínimo"},
    {-1, "C2", "C2-Título com prazo para protesto maior que o máximo"},
    {-1, "C3", "C3-Título com negativação sem prazo informado"},
    {-1, "C4", "C4-Título já consta na data de instrução"},
    {-1, "C7", "C7-Título já baixado"},
    {-1, "C8", "C8-Existe mesma instrução pendente de confirmação para este título"},
    {-1, "C9", "C9-Alteração do vencimento para data anterior à de entrada"},
    {-1, "A6", "A6-Título protestado: instrução não permitida"},
    {-1, "L7", "L7-Não permitido cadastro de boleto com negativação automática e protesto automático simultaneamente"},
    {-1, "D9", "D9-Título com chave PIX inválida"},
    {2, nullptr, "02-Código do registro detalhe inválido"},
    {3, nullptr, "03-Código da ocorrência inválido"},
    {4, nullptr, "04-Código de ocorrência não permitida para a carteira"},
    {5, nullptr, "05-Código de ocorrência não numérico"},
    {8, nullptr, "08-Nosso número inválido"},
    {9, nullptr, "09-Nosso número duplicado"},
    {10, nullptr, "10-Carteira inválida"},
    {16, nullptr, "16-Data de vencimento inválida"},
    {18, nullptr, "18-Vencimento fora do prazo de operação"},
    {20, nullptr, "20-Valor do título inválido"},
    {21, nullptr, "21-Espécie do título inválida"},
    {22, nullptr, "22-Espécie não permitida para a carteira"},
    {24, nullptr, "24-Data de emissão inválida"},
    {38, nullptr, "38-Prazo para protesto inválido"},
    {44, nullptr, "44-Cooperativa/agência beneficiária não prevista"},
    {45, nullptr, "45-Nome do pagador não informado"},
    {46, nullptr, "46-Tipo/número de inscrição do pagador inválidos"},
    {47, nullptr, "47-Endereço do pagador não informado"},
    {48, nullptr, "48-CEP inválido"},
    {49, nullptr, "49-CEP sem praça de cobrança"},
    {50, nullptr, "50-CEP irregular - banco correspondente"},
    {63, nullptr, "63-Entrada para título já cadastrado"},
};

// For occurrence 33 of CNAB 400, the confirmed request to change other data. Any motive but "H4"
// falls back to "Outros Motivos".
constexpr Motivo k400AlteracaoDadosNovaEntrada[] = {
    {-1, "H4", "H4-Alteração de Carteira"},
};

// Searched for toRetornoOcorrenciasDoSacado. The match is on the exact string, so a lower-case
// "m2" would get the fallback text.
constexpr Motivo k400OcorrenciasDoSacado[] = {
    {-1, "M2", "M2-Não reconhecimento da dívida pelo sacado"},
};

// Why a negativation was removed, occurrence 84. The kRetornoComum row that leads to this type
// serves both layouts, but these texts are reached in the CNAB 400 branch alone.
constexpr Motivo k400ExcusaoNegativacaoOutrosMotivos[] = {
    {-1, "N1", "N1-Decurso de Prazo"},
    {-1, "N2", "N2-Determinação Judicial"},
    {-1, "N3", "N3-Solicitação de Empresa Conveniada"},
    {-1, "N4", "N4-Devolução de Comunicado pelos Correios"},
    {-1, "N5", "N5-Diversos"},
};

// For the informational occurrence 85. "N4" and "N5" read as in the table above, but "N1" to "N3"
// are not valid here and come out as, for example, "N1 - Outros Motivos".
constexpr Motivo k400OcorrenciaInfOutrosMotivos[] = {
    {-1, "N4", "N4-Devolução de Comunicado pelos Correios"},
    {-1, "N5", "N5-Diversos"},
};

// For occurrence 7 of CNAB 400. The text for "H5" is the same as in the two settlement tables, so
// a change of wording has to be made in all three.
constexpr Motivo k400IntensaoPagamento[] = {
    {-1, "H5", "H5-Recebimento de liquidação fora da rede Sicredi - VLB Inferior - via compensação"},
};

// One list for four CNAB 240 types: entry confirmed, entry refused, instruction refused and data
// change refused. That is why it holds notices such as "P1" and "88" beside true rejections. Its
// letter codes are unrelated to those of CNAB 400: "A4" is a DDA payer here, and an overdue date
// for protest in k400RegistroRecusado.
constexpr Motivo k240Rejeicoes[] = {
    {1, nullptr, "01 - Código do banco inválido"},
    {2, nullptr, "02 - Código do registro detalhe inválido"},
    {3, nullptr, "03 - Código do segmento inválido"},
    {4, nullptr, "04 - Código de movimento não permitido para carteira"},
    {5, nullptr, "05 - Código de movimento inválido"},
    {6, nullptr, "06 - Tipo/número de inscrição do cedente inválidos"},
    {7, nullptr, "07 - Agência/conta/DV inválido"},
    {8, nullptr, "08 - Nosso número inválido"},
    {9, nullptr, "09 - Nosso número duplicado"},
    {10, nullptr, "10 - Carteira inválida"},
    {11, nullptr, "11 - Forma de cadastramento do título inválido"},
    {12, nullptr, "12 - Tipo de documento inválido"},
    {13, nullptr, "13 - Identificação da emissão do bloqueto inválida"},
    {14, nullptr, "14 - Identificação da distribuição do bloqueto inválida"},
    {15, nullptr, "15 - Características da cobrança incompatíveis"},
    {16, nullptr, "16 - Data de vencimento inválida"},
    {17, nullptr, "17 - Data de vencimento anterior a data de emissão"},
    {18, nullptr, "18 - Vencimento fora do prazo de operação"},
    {19, nullptr, "19 - Título a cargo de bancos correspondentes com vencimento inferior a XX dias"},
    {20, nullptr, "20 - Valor do título inválido"},
    {21, nullptr, "21 - Espécie do título inválida"},
    {22, nullptr, "22 - Espécie do título não permitida para a carteira"},
    {23, nullptr, "23 - Aceite inválido"},
    {24, nullptr, "24 - Data da emissão inválida"},
    {25, nullptr, "25 - Data da emissão posterior a data de entrada"},
    {26, nullptr, "26 - Código de juros de mora inválido"},
    {27, nullptr, "27 - Valor/taxa de juros de mora inválido"},
    {28, nullptr, "28 - Código do desconto inválido"},
    {29, nullptr, "29 - Valor do desconto maior ou igual ao valor do título"},
    {30, nullptr, "30 - Desconto a conceder não confere"},
    {31, nullptr, "31 - Concessão de desconto - já existe desconto anterior"},
    {32, nullptr, "32 - Valor do IOF inválido"},
    {33, nullptr, "33 - Valor do abatimento inválido"},
    {34, nullptr, "34 - Valor do abatimento maior ou igual ao valor do título"},
    {35, nullptr, "35 - Valor a conceder não confere"},
    {36, nullptr, "36 - Concessão de abatimento - já existe abatimento aAnterior"},
    {37, nullptr, "37 - Código para protesto inválido"},
    {38, nullptr, "38 - Prazo para protesto inválido"},
    {39, nullptr, "39 - Pedido de protesto não permitido para o título"},
    {40, nullptr, "40 - Título com ordem de protesto emitida"},
    {41, nullptr, "41 - Pedido de cancelamento/sustação para títulos sem instrução de protesto"},
    {42, nullptr, "42 - Código para baixa/devolução inválido"},
    {43, nullptr, "43 - Prazo para baixa/devolução inválido"},
    {44, nullptr, "44 - Código da moeda inválido"},
    {45, nullptr, "45 - Nome do sacado não informado"},
    {46, nullptr, "46 - Tipo/número de inscrição do sacado inválidos"},
    {47, nullptr, "47 - Endereço do sacado não informado"},
    {48, nullptr, "48 - CEP inválido"},
    {49, nullptr, "49 - CEP sem praça de cobrança (não localizado)"},
    {50, nullptr, "50 - CEP referente a um banco correspondente"},
    {51, nullptr, "51 - CEP incompatível com a unidade da federação"},
    {52, nullptr, "52 - Unidade da federação inválida"},
    {53, nullptr, "53 - Tipo/número de inscrição do sacador/avalista inválidos"},
    {54, nullptr, "54 - Sacador/avalista não informado"},
    {55, nullptr, "55 - Nosso número no banco correspondente não informado"},
    {56, nullptr, "56 - Código do banco correspondente não informado"},
    {57, nullptr, "57 - Código da multa inválido"},
    {58, nullptr, "58 - Data da multa inválida"},
    {59, nullptr, "59 - Valor/percentual da multa inválido"},
    {60, nullptr, "60 - Movimento para título não cadastrado"},
    {61, nullptr, "61 - Alteração da agência cobradora/dv inválida"},
    {62, nullptr, "62 - Tipo de impressão inválido"},
    {63, nullptr, "63 - Entrada para título já cadastrado"},
    {64, nullptr, "64 - Número da linha inválido"},
    {79, nullptr, "79 - Data de juros de mora inválida"},
    {80, nullptr, "80 - Data do desconto inválida"},
    {84, nullptr, "84 - Número autorização inexistente"},
    {85, nullptr, "85 - Título com pagamento vinculado"},
    {86, nullptr, "86 - Seu número inválido"},
    {87, nullptr, "87 - e-mail/SMS enviado"},
    {88, nullptr, "88 - e-mail lido"},
    {89, nullptr, "89 - e-mail/SMS devolvido - endereço de e-mail ou número do celular incorreto"},
    {90, nullptr, "90 - e-mail devolvido - caixa postal cheia"},
    {91, nullptr, "91 - e-mail/número do celular do sacado não informado"},
    {92, nullptr, "92 - Sacado optante por bloqueto eletrônico - e-mail não enviado"},
    {93, nullptr, "93 - Código para emissão de bloqueto não permite envio de e-mail"},
    {94, nullptr, "94 - Código da carteira inválido para envio e-mail"},
    {95, nullptr, "95 - Contrato não permite o envio de e-mail"},
    {96, nullptr, "96 - Número de contrato inválido"},
    {97, nullptr, "97 - Rejeição da alteração do prazo limite de recebimento (a data deve ser informada no campo 28.3.p)"},
    {98, nullptr, "98 - Rejeição de dispensa de prazo limite de recebimento"},
    {99, nullptr, "99 - Rejeição da alteração do número do título dado pelo cedente"},
    {-1, "A1", "A1 - Rejeição da alteração do número controle do participante"},
    {-1, "A2", "A2 - Rejeição da alteração dos dados do sacado"},
    {-1, "A3", "A3 - Rejeição da alteração dos dados do sacador/avalista"},
    {-1, "A4", "A4 - Sacado DDA"},
    {-1, "A5", "A5 - Registro Rejeitado – Título já Liquidado"},
    {-1, "A6", "A6 -  Código do Convenente Inválido ou Encerrado"},
    {-1, "A7", "A7 -  Título já se encontra na situação Pretendida"},
    {-1, "A8", "A8 -  Valor do Abatimento inválido para cancelamento"},
    {-1, "P1", "P1 -  Confirmado COM QrCode"},
    {-1, "P2", "P2 -  Confirmado SEM QrCode"},
    {-1, "P3", "P3 -  Chave Inválida"},
    {-1, "P6", "P6 -  txid em duplicidade/invalido"},
};

// The text of `motivo` in `t`: letter codes compared exactly, numbers by value.
template <std::size_t N>
const char* procurar(const Motivo (&t)[N], const std::string& motivo) {
  // The table is taken by reference to an array so that its length N is deduced. A call passing a
  // plain pointer would not compile, and a table can grow without a count to keep in step.
  const bool numero = IsInteger(motivo);
  // Converting to a number makes leading zeros irrelevant: "1" and "01" both find the row whose
  // codigo is 1. A motive that is not a number gets -1 and can match letter rows alone.
  const int n = numero ? static_cast<int>(StrToIntDef(motivo, -1)) : -1;
  for (const auto& m : t) {
    // Case and length must agree exactly. The null test comes first because comparing a
    // std::string with a null pointer is undefined.
    if (m.letra != nullptr && motivo == m.letra) return m.texto;
    // Requiring a null letra keeps the -1 filler of the letter rows out of the comparison, so a
    // motive with the value -1 cannot pick up the first letter row.
    if (m.letra == nullptr && numero && m.codigo == n) return m.texto;
  }
  // A miss is left to the caller, because the fallback differs by layout and type. When a text is
  // found, the pointer refers to a string literal and stays valid for the whole run.
  return nullptr;
}

// The text of a type's accepted code 00.
const char* aceito(TO v) {
  // The cases are exactly the types that CodMotivoRejeicaoToDescricao sends through comAceito. A
  // type newly routed there needs a case here too, otherwise its code 00 reads "Outros Motivos".
  switch (v) {
    case TO::toRetornoAbatimentoCancelado: return "00-Ocorrência aceita, abatimento cancelado";
    case TO::toRetornoAbatimentoConcedido: return "00-Ocorrência aceita, abatimento concedido";
    case TO::toRetornoBaixadoInstAgencia: return "00-Ocorrência aceita, baixado cfe. instruções na agência";
    case TO::toRetornoBaixadoViaArquivo: return "00-Ocorrência aceita, baixado automaticamente via arquivo";
    case TO::toRetornoBaixaRejeitada: return "00-Ocorrência aceita, baixa rejeitada";
    case TO::toRetornoLiquidado: return "00-Ocorrência aceita, liquidação normal";
    case TO::toRetornoLiquidadoAposBaixaOuNaoRegistro: return "00-Ocorrência aceita, liquidação após baixa";
    case TO::toRetornoLiquidadoEmCartorio: return "00-Ocorrência aceita, liquidação em cartório";
    case TO::toRetornoRecebimentoInstrucaoSustarProtesto: return "00-Ocorrência aceita, sustação de protesto";
    case TO::toRetornoRegistroConfirmado: return "00-Ocorrência aceita, entrada confirmada";
    case TO::toRetornoVencimentoAlterado: return "00-Ocorrência aceita, vencimento alterado";
    // Null tells comAceito to keep its ordinary fallback.
    default: return nullptr;
  }
}

// The remittance layout setting of the component decides how returns are read as well. Every value
// other than c240 is treated as CNAB 400, so the setting must be right before any conversion below
// is called.
bool c240(TRUDaBoleto& b) { return b.LayoutRemessa == TRUDaLayoutRemessa::c240; }

}  // namespace

// Turns the number of a return occurrence into a type in three steps: the table of the current
// layout, then the shared table, then a catch-all type. With CNAB 240, 24 is a withdrawal from the
// notary's office; with CNAB 400 it is an entry refused for its postal code; 6 misses both layout
// tables and is found as a settlement in kRetornoComum.
TO TRUDaBancoSicredi::CodOcorrenciaToTipo(int codigo) {
  // Left without a value on purpose of the lookups: it is returned only after a call to Tipo has
  // answered true.
  TO tipo;
  // The choice is between two calls, not between two tables. A conditional over arrays of
  // different sizes would turn them into pointers and lose their lengths, so this form lets each
  // table grow on its own.
  if (c240(RUDaBoleto()) ? tabela::Tipo(kRetorno240, codigo, tipo) : tabela::Tipo(kRetorno400, codigo, tipo))
    return tipo;
  if (tabela::Tipo(kRetornoComum, codigo, tipo)) return tipo;
  // An unknown code is not an error. Code 99, for instance, is in none of the tables and becomes
  // this type, so the original number must be kept by the caller if it is needed later.
  return TO::toRetornoOutrasOcorrencias;
}

// The reverse of CodOcorrenciaToTipo, with the same order of layout table first and shared table
// second. The code depends on the layout: toRetornoInstrucaoRejeitada is 26 in CNAB 240 and 32 in
// CNAB 400. Going from code to type and back is not always lossless: 99 reads as
// toRetornoOutrasOcorrencias, which is written as "02".
std::string TRUDaBancoSicredi::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  if (c240(RUDaBoleto()) ? tabela::Codigo(kRetorno240, v, codigo) : tabela::Codigo(kRetorno400, v, codigo))
    return codigo;
  if (tabela::Codigo(kCodComum, v, codigo)) return codigo;
  // Reached for toRetornoRegistroConfirmado, which has no row in kCodComum, and equally for any
  // type without a code in the current layout. The caller cannot tell the two apart from the
  // result.
  return "02";
}

// Goes through the code instead of looking for the type, so the text always belongs to the number
// that TipoOcorrenciaToCod would write. In CNAB 400, toRetornoInstrucaoRejeitada becomes 32 and
// then "32-Instrução Rejeitada"; toRetornoDebitoTarifas becomes 28, misses kRetorno400 and finds
// its text in kDescricaoComum.
std::string TRUDaBancoSicredi::TipoOcorrenciaToDescricao(TO v) {
  // The code comes back as text and the tables are keyed by number. The default 0 appears in no
  // table, so a failed conversion would end in an empty description and not in a wrong one.
  const int codigo = static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0));
  const char* texto = c240(RUDaBoleto()) ? tabela::Texto(kRetorno240, codigo) : tabela::Texto(kRetorno400, codigo);
  // The shared texts are tried after a miss alone, so a layout can override one by listing the
  // same number in its own table.
  if (texto == nullptr) texto = tabela::Texto(kDescricaoComum, codigo);
  // Building a std::string from a null pointer is undefined, hence the test. A code with no text
  // gives an empty string.
  return texto == nullptr ? std::string() : texto;
}

// Uses one table for both layouts, unlike the return lookups, so the layout setting has no
// influence here.
TO TRUDaBancoSicredi::CodOcorrenciaToTipoRemessa(int codigo) {
  TO tipo;
  // Every code without a row counts as a registration: 2 gives a write-off request, while 1 gives
  // toRemessaRegistrar, and so would an unexpected 99.
  return tabela::Tipo(kRemessa, codigo, tipo) ? tipo : TO::toRemessaRegistrar;
}

// Explains the motive of a return occurrence. The layout picks a branch, the type picks the motive
// table, and the motive is looked up in it as received. The type matters as much as the motive,
// since one code has different meanings in different tables. What happens on a miss depends on the
// branch: a generic text with the code, the accepted text for code 00, or, in one CNAB 240 group,
// an empty string.
std::string TRUDaBancoSicredi::CodMotivoRejeicaoToDescricao(TO v, const std::string& motivo) {
  // Padded for display in the fallback texts, so "5" shows as "05". The lookups take the raw
  // motive instead: padding would turn the one-letter "A" into "0A" and miss k400Aceite.
  const std::string cc = PadLeft(motivo, 2, '0');
  const bool numero = IsInteger(motivo);
  // Every path in this block returns, so all that follows the block applies to CNAB 400 alone.
  if (c240(RUDaBoleto())) {
    // The wording differs in case from the CNAB 400 fallback, "motivos" against "Motivos", so code
    // that compares these texts must take the layout into account.
    const std::string outros = cc + " - Outros motivos";
    switch (v) {
      case TO::toRetornoAlteracaoDadosRejeitados:
      case TO::toRetornoInstrucaoRejeitada:
      case TO::toRetornoRegistroConfirmado:
      case TO::toRetornoRegistroRecusado: {
        const char* t = procurar(k240Rejeicoes, motivo);
        if (t != nullptr) return t;
        // This group treats unknown motives in two ways. The number "65" has no row and gives "65
        // - Outros motivos", while an unlisted letter code such as "Z9" gives an empty string.
        return numero ? outros : std::string();
      }
      case TO::toRetornoBaixado:
      case TO::toRetornoLiquidado:
      case TO::toRetornoLiquidadoAposBaixaOuNaoRegistro: {
        const char* t = procurar(k240Liquidacao, motivo);
        // A write-off may carry a motive from either list, so the settlement text found above is
        // kept unless k240Baixa has one. Motive "09" gives "09 - Comandada banco" for
        // toRetornoBaixado, but "09 - Outros motivos" for toRetornoLiquidado, which never looks in
        // the second table.
        if (v == TO::toRetornoBaixado) {
          const char* b = procurar(k240Baixa, motivo);
          if (b != nullptr) t = b;
        }
        // The two arms have different types, so the conditional builds a std::string from the
        // literal. The null case takes the other arm and is never converted.
        return t != nullptr ? t : outros;
      }
      case TO::toRetornoDebitoTarifas: {
        const char* t = procurar(k240Tarifas, motivo);
        return t != nullptr ? t : outros;
      }
      // Types without a motive list in CNAB 240 always get the generic text, whatever the motive:
      // toRetornoEntradaEmCartorio with "G2" gives "G2 - Outros motivos".
      default: return outros;
    }
  }
  const std::string outros = cc + " - Outros Motivos";
  // A second fallback for CNAB 400, used for the two negativation rejections and for types that no
  // case names.
  const std::string naoIdentificado = cc + " - Motivos não identificados";
  // Turns a lookup result into the returned text, with a miss becoming the generic one. It
  // captures by reference, which is fine as it is called within this method alone.
  auto com = [&](const char* t) { return t != nullptr ? std::string(t) : outros; };
  // Like com, but for types that know the accepted code 00. The table's own text comes first, so a
  // row for 0 in a motive table would take precedence over aceito.
  auto comAceito = [&](const char* t) {
    // The value is compared, not the string, so "0" and "00" are both accepted codes. For
    // toRetornoLiquidado, "00" misses k400Liquidado, arrives here as null and becomes
    // "00-Ocorrência aceita, liquidação normal"; "77" is not zero, stays null and ends as "77 -
    // Outros Motivos".
    if (t == nullptr && numero && StrToIntDef(motivo, -1) == 0) t = aceito(v);
    return com(t);
  };
  switch (v) {
    // These types have no motive table in CNAB 400. Passing null stands for a lookup that missed,
    // which leaves two outcomes: the accepted text for a zero motive, and the generic text for
    // everything else.
    case TO::toRetornoAbatimentoCancelado:
    case TO::toRetornoAbatimentoConcedido:
    case TO::toRetornoBaixadoViaArquivo:
    case TO::toRetornoLiquidadoEmCartorio:
    case TO::toRetornoRecebimentoInstrucaoSustarProtesto:
    case TO::toRetornoRegistroConfirmado:
    case TO::toRetornoVencimentoAlterado: return comAceito(nullptr);
    // From here on, com is used for types without an accepted text and comAceito for those that
    // aceito knows. With com, a motive "00" is an ordinary miss and gives "00 - Outros Motivos".
    case TO::toRetornoAlteracaoDadosNovaEntrada: return com(procurar(k400AlteracaoDadosNovaEntrada, motivo));
    case TO::toRetornoAlteracaoDadosRejeitados: return com(procurar(k400AlteracaoDadosRejeitados, motivo));
    case TO::toRetornoBaixadoInstAgencia: return comAceito(procurar(k400BaixadoInstAgencia, motivo));
    case TO::toRetornoBaixaRejeitada: return comAceito(procurar(k400BaixaRejeitada, motivo));
    case TO::toRetornoDebitoTarifas: return com(procurar(k400DebitoTarifas, motivo));
    case TO::toRetornoEntradaEmCartorio: return com(procurar(k400EntradaEmCartorio, motivo));
    case TO::toRetornoEntradaRejeitaCEPIrregular: return com(procurar(k400EntradaRejeitaCEPIrregular, motivo));
    case TO::toRetornoInstrucaoRejeitada: return com(procurar(k400InstrucaoRejeitada, motivo));
    case TO::toRetornoLiquidado: return comAceito(procurar(k400Liquidado, motivo));
    case TO::toRetornoLiquidadoAposBaixaOuNaoRegistro:
      return comAceito(procurar(k400LiquidadoAposBaixaOuNaoRegistro, motivo));
    case TO::toRetornoOcorrenciasDoSacado: return com(procurar(k400OcorrenciasDoSacado, motivo));
    case TO::toRetornoRecebimentoInstrucaoProtestar: return com(procurar(k400Aceite, motivo));
    case TO::toRetornoRegistroRecusado: return com(procurar(k400RegistroRecusado, motivo));
    case TO::toRetornoEntradaNegativacaoRejeitada:
    case TO::toRetornoExclusaoNegativacaoRejeitada: {
      const char* t = procurar(k400NegativacaoRejeitada, motivo);
      // Does not use com, because a miss must give the other fallback: "S1" finds its text, while
      // "S2" gives "S2 - Motivos não identificados".
      return t != nullptr ? std::string(t) : naoIdentificado;
    }
    case TO::toRetornoExcusaoNegativacaoOutrosMotivos: return com(procurar(k400ExcusaoNegativacaoOutrosMotivos, motivo));
    case TO::toRetornoOcorrenciaInfOutrosMotivos: return com(procurar(k400OcorrenciaInfOutrosMotivos, motivo));
    case TO::toRetornoIntensaoPagamento: return com(procurar(k400IntensaoPagamento, motivo));
    // Types with no case above, such as toRetornoDebitoTarifas's neighbour
    // toRetornoRetiradoDeCartorio, get this text for every motive, "00" included. A new type with
    // known motives needs both a table and a case here.
    default: return naoIdentificado;
  }
}

}  // namespace boleto
