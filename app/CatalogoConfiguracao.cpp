/*
 * Holds the catalogue of configuration keys with their module, description and rule for finding a
 * default, and seeds tconfiguracao with the keys it lacks. CatalogoConfiguracao walks the table in
 * order and resolves each default from a literal, the legacy tconfigura row, other tables or
 * another key. SemeiaConfiguracoes takes that resolved list and inserts only the keys not yet
 * stored, so existing rows keep their values. Order matters: a key that copies another must stand
 * after it, because the values found so far are kept in a map during the walk. Missing tables,
 * columns or rows lead to an unset value or a fixed fallback instead of an error while defaults
 * are resolved.
 */
#include "app/CatalogoConfiguracao.h"

#include <map>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"

namespace app {
namespace {

// How a key's default is found.
enum Fonte : char {
  // The entry must carry a non-null `arg`, since it is turned into a string without a test.
  Lit = 'L',     // the literal in `arg`
  // The value stays empty and is seeded as a NULL Definicao, which is different from storing "NAO"
  // or "0".
  Nulo = 'N',    // not set
  // The column name is matched exactly against the names the query returns, so odd spellings such
  // as PerimitirVendaSenQTD must stay as they are. A missing column, a NULL or a missing row
  // leaves the key unset.
  Leg = 'G',     // the legacy tconfigura column `arg`
  // The value stored in tconfiguracao wins; without one, the default worked out earlier in the
  // same walk is used. The source key therefore has to stand above the entry that names it.
  Chave = 'K',   // the current value of key `arg`
  // Takes the first tsat row by Controle. No row, or a NULL name, leaves the key unset.
  Sat = 'S',     // tsat.ImpNome
  // Only the part after the server name is kept, through shareName; an address without a share
  // leaves the key unset.
  Rede = 'R',    // share name of the legacy EndImpressoraCupom
  // A missing or NULL TipoSistema is not "DES", so it gives "1".
  Tipo = 'T',    // "0" when the legacy TipoSistema is "DES", else "1"
  // An unknown state counts as outside SP and gives "SIM".
  Sp = 'P',      // "NAO" when the company is in SP, else "SIM"
  // Without a tnfse row, or with a NULL folder, the result is "NAO".
  Conam = 'C',   // "SIM" when the NFS-e provider folder is CONAM, else "NAO"
  // Here `arg` is the municipality code as text, compared with the company's as text. An unknown
  // municipality gives "SIM".
  Mun = 'M',     // "NAO" when the company's municipality is `arg`, else "SIM"
  // The `final` argument of CatalogoConfiguracao chooses between the raw legacy text and its
  // translation into the key's later codes.
  Cupom = 'U',   // legacy SempreImprimirCupomSemPerguntarVB, later "F8" / "0"
};

// One catalogue row, filled by position, so the order of these fields is the order of the columns
// in kCatalogo. `arg` has a meaning only for Lit, Leg, Chave and Mun and is null for the other
// sources. `chave` identifies the setting: the defaults map and the seeding test both go by it,
// and two entries with the same missing key would both be inserted.
struct Entrada {
  const char* modulo;
  const char* chave;
  Fonte fonte;
  const char* arg;
  const char* descricao;
};

// These module names are written to the Modulo column as they stand. Rewording one affects only
// the rows seeded afterwards, since a stored key is skipped, and the same module would then appear
// under two names. In this group the telephone lock and the duplicate checks start as "NAO", while
// the mandatory fields, the list limit and the default e-mail start unset.
constexpr const char* CLI = "Cadastro de Cliente";
// The vehicle type list starts at "1", which its description gives as cars only; the mandatory
// full registration starts unset.
constexpr const char* VEI = "Cadastro de Veiculo";
// The automatic mailings start switched on, by e-mail and by SMS, and only the notice about the
// welcome e-mail starts as "NAO". Changing a default here therefore decides whether a new
// installation sends messages to customers without being asked.
constexpr const char* MAL = "Mala Direta";
// Product and group numbers here are stored as text. The mão de obra and coringa numbers come from
// the legacy row when it has them, and the group for total warranty is the literal "66". The
// yellow highlight group copies the red one: if ProdutoDestacaVermelhoVendaNaoRealizada is stored
// as "12", the yellow key is seeded with "12", and with nothing stored both stay unset.
constexpr const char* PRO = "Cadastro de Produto";
// Five keys of this group are the source of front-of-till keys, so its entries must stay above
// those of FCX in the catalogue. Renaming one of them means changing the `arg` of the FCX entry
// that names it, or that entry falls back to unset.
constexpr const char* VEN = "Lancamento de Vendas";
// Two keys, one for changing stock values and one for recalculating the sale price, read the same
// legacy column AlterarPrecoVendaNaCompra. They start equal, and after seeding each has its own
// row and can be changed alone.
constexpr const char* COM = "Lancamento de Compras";
// Stand-alone receivables start as allowed, and the origin document starts as not mandatory, so
// the two defaults agree with each other.
constexpr const char* CR = "Contas a Receber";
// Mirrors the receivables defaults and adds the automatic creation of recurring bills, which
// starts as "SIM", and the report model, which starts at "0".
constexpr const char* CP = "Contas a Pagar";
// The backup, cloud and certificate notices start as "SIM". Two keys differ: the attachment limit
// is the text "10", in megabytes by its description, and the operating mode is worked out from the
// legacy TipoSistema.
constexpr const char* ADM = "Administração do Sistema";
// Five keys here follow their counterparts in VEN, so a shop that has already changed the sales
// setting gets the same choice at the till. With VendaObrigatorioPlaca stored as "SIM",
// FrenteCaixaObrigatorioPlaca is seeded as "SIM"; with nothing stored it takes the literal "NAO".
// The link exists only at seeding time, and later changes to one key do not reach the other.
constexpr const char* FCX = "Frente de Caixa";
// The seller keys start as "NAO" and the matching buyer keys as "SIM", so the two roles do not
// begin with the same restrictions.
constexpr const char* ACE = "Controle de Acesso";
// Sharing with branches starts as "SIM" for the register data. The exceptions are sharing a
// product while entering a purchase and sending a complementary note, both "NAO", and the default
// seller for incoming notes, which starts unset.
constexpr const char* FIL = "Gerenciamento de Filiais";
// Three keys come from the legacy row: splitting products from services, the identical-record
// check and quoting without stock. The last two read the same columns as the sales keys, so quotes
// and sales start with the same behaviour on an upgraded database.
constexpr const char* ORC = "Lancamento de Orçamento";
// Mixes several kinds of value, all held as text. The minimum balance "400,00" has a decimal
// comma, so whoever reads it must parse it that way. Group lists start at "0". The two receipt
// printer names have different sources: the non-fiscal printer comes from the legacy network
// address, and the fiscal extract printer from tsat.
constexpr const char* DIV = "Configurações Diversas";
// PermitiRecebimentoParcial copies PermitiRecebimentoNulo, which stands just above it and comes
// from the legacy column PermitirRecebimentoNulo. The key and the column differ by one letter, and
// each must keep its spelling. A legacy "SIM" on an empty tconfiguracao gives "SIM" to both keys.
constexpr const char* REC = "Lancamento de Recebimento";
// This name is also a condition: with `final` set, the entries of this module are returned
// inactive. An entry moved to another module would escape that rule, as would one filed here by
// mistake be switched off.
constexpr const char* BAL = "Lancamento de Vendas Balcão";
// The keys that add freight, IPI and other expenses to the ICMS base start as "NAO", so the tax
// base is not widened until someone asks for it. The three keys that name a natureza de operação
// start unset. By their descriptions, two of those accept several numbers separated by commas.
constexpr const char* CPL = "Lancamento de Nota Complementar";
// Only the identical-record check comes from the legacy row. The mandatory and warning keys start
// as "NAO", and the supplier list for the cost percentage starts unset.
constexpr const char* PED = "Lancamento de Pedido";
// Four keys hold words that go into report titles and not switches, so their defaults are display
// text. RelatorioBalcaoVendaDiaHorario is switched off by its own name when `final` is set,
// because the rest of this module has to stay active.
constexpr const char* REL = "Relatorios";
// Typed and biometric login both start as available, so neither way in is closed on a new
// installation.
constexpr const char* LOG = "Login";
// Typed and biometric clocking both start as available, and the internet clock is not required.
// The report date key starts at "0", which its description gives as the Windows date.
constexpr const char* PON = "Ponto";
// Both requirements start as "NAO", so a credit can be entered without an origin document or the
// purchase note's details.
constexpr const char* CRF = "Credito a Receber";
constexpr const char* GAR = "Garantia a Receber";
// The same-group rule starts as "SIM". The authorisation is printed by default for a deficit and
// not for a surplus.
constexpr const char* INV = "Lancamento de Inversão";
// Kept apart from INV because its same-group rule starts the opposite way, as "NAO".
constexpr const char* INE = "Lancamento de Inversão Especial";
// Four keys hold the web addresses opened by the code-table buttons. They are ordinary stored
// values, so when an address moves, an installation already seeded needs its rows changed; editing
// the literal reaches only new ones.
constexpr const char* NAT = "Cadastro de Natureza de Operação";
// The origin document, the colouring and the debit account restriction start as "NAO", in line
// with the other receivable modules.
constexpr const char* VAL = "Lancamento de Vale";
// Consulting the cloud product base starts as "SIM", but opening that consultation by itself when
// a product is not found starts as "NAO".
constexpr const char* NUV = "Nuvem";
// The automatic posting keys start as "SIM", each with a twin that adds the history. The
// front-of-till pair copies CaixaLancaAutoVenda and CaixaLancaAutoVendaComHistorico, so it must
// stay below them. The daily open and close cycle starts as "NAO" in general and as "SIM" for
// users with the administrator profile, so the two keys have to be read together.
constexpr const char* CAI = "Lancamento de Caixa";
constexpr const char* CPR = "Contas a Pagar Recorrente";
// Three defaults depend on the company. Storing the RPS number on cancellation depends on the
// provider folder, and the other two are "SIM" except in one municipality each. A company whose
// CodigoMunicipio is 4104808 gets "NAO" for the RPS number and series but "SIM" for the competence
// date.
constexpr const char* NFS = "Emissão de NFS-e";
// The number of hours for linking a quotation to a seller starts at "0", and the export error
// notice starts as "SIM".
constexpr const char* COT = "Lancamento de Cotação";
// Has its own list limit, separate from the one in the customer register; both start unset.
constexpr const char* CCL = "Consulta de Cliente";
// The delivery address options are not here but in the module of each screen that issues a note.
// The RG key depends on the company's state, and the customer list for order numbers starts unset.
constexpr const char* NFE = "Emissão de NF-e";
// Repeats the welcome mailings for customers registered in the mobile application, so they can be
// switched off without touching the desktop ones.
constexpr const char* MDM = "Mala Direta Mobile";
// Services together with goods start as "NAO", the same as for the NF-e, but as a separate key.
constexpr const char* NFC = "Emissão de NFC-e";
constexpr const char* CPU = "Contas a Pagar Unificação";
// The notices about remittance and return files left in the folder start as "NAO".
constexpr const char* BOL = "Lancamento de Boleto";
// The label printer has its own key, which starts at "0" and does not copy the receipt printer's
// name from DIV.
constexpr const char* ETI = "Impressão de Etiquetas";
// Has a default customer key of its own, unset at first, which does not follow the one for sales.
constexpr const char* INT = "Cadastro de Interessado";

// Used both inside the catalogue and as results in CatalogoConfiguracao. They stand above
// kCatalogo because its entries copy these pointers while it is initialised, which may happen at
// program start; a static object in another source must not ask for the catalogue that early.
const char* S = "SIM";
const char* NA = "NAO";

// clang-format off
const Entrada kCatalogo[] = {
  {CLI, "ClienteObrigatorioCadastroPrincipais", Nulo, nullptr, "Tornar obrigatorio o preenchimento dos campos principais no cadastro de cliente"},
  {CLI, "BloqueiaFoneClienteCotacao", Lit, NA, "Bloquear a alteração do telefone do cliente na janela de cotação"},
  {CLI, "ClienteNaoPermiteFoneJaCadastrado", Lit, NA, "Não permitir cadastrar um cliente com telefone ja cadastrado em outro cliente"},
  {CLI, "ClienteNaoPermiteEmailJaCadastrado", Lit, NA, "Não permitir cadastrar um cliente com e-mail ja cadastrado em outro cliente"},
  {CLI, "ClienteCadastroLimiteConsulta", Nulo, nullptr, "Defini a quantidade de registros que serão listados ao acessar a janela de cadastro de cliente"},
  {CLI, "ClienteEmailPadraoLiberado", Nulo, nullptr, "Permitir cadastrar o e-mail aqui definido para todos os clientes que não possuirem endereço de e-mail proprio"},
  {VEI, "VeiculoObrigatorioCadastroCompleto", Nulo, nullptr, "Tornar obrigatorio o preenchimento completo do cadastro de veiculo"},
  {VEI, "AvisoMensagemCadastroVeiculoValorFipe", Lit, S, "Mostrar aviso com o valor da tabela fipe no cadastro de veiculo"},
  {VEI, "ListarTipoCadastroVeiculoTabelaFipe", Lit, "1", "Defini que no ato de cadastrar um novo veiculo o sistema deve perguntar ou listar automaticamente qual o tipo de veiculo 0 = todos os tipos 1 = somente carros 2 = somente motos 3 = somente caminhões 9 = sempre perguntar"},
  {VEI, "AssumeModeloVeiculoAspasDuplaObs", Lit, S, "Defini que no ato de cadastrar um veiculo se o modelo não estiver disponivel na lista da tabela fipe você podera digitar o nome entre aspas dupla no campo de observação do veiculo para que o sistema assuma como nome do modelo por exemplo \"FUSCA 1600\""},
  {MAL, "MalaEmailAniversariantesAuto", Lit, S, "Enviar mala direta para aniversariantes via e-mail automaticamente todos os dias"},
  {MAL, "MalaEmailManutencaoAgendadaAuto", Lit, S, "Enviar mala direta de manutenção agendada via e-mail automaticamente todos os dias"},
  {MAL, "MalaSMSAniversariantesAuto", Lit, S, "Enviar mala direta para aniversariantes via SMS automaticamente todos os dias"},
  {MAL, "MalaSMSManutencaoAgendadaAuto", Lit, S, "Enviar mala direta de manutenção agendada via SMS automaticamente todos os dias"},
  {MAL, "MalaEmailBoasVindasAuto", Lit, S, "Enviar mala direta de boas vindas via e-mail automaticamente a cada novo cadastro de cliente"},
  {MAL, "AvisoMalaEmailBoasVindasAuto", Lit, NA, "Avisar quando a mala direta de boas vindas via e-mail for enviada"},
  {MAL, "MalaSMSBoasVindasAuto", Lit, S, "Enviar mala direta de boas vindas via sms automaticamente a cada novo cadastro de cliente"},
  {MAL, "MalaSMSMecanismo", Lit, "1", "Define o mecanismo que sera utilizado para o envio de sms 0 = Modem Daruma modelo Min200/Min300 | 1 = API via internet"},
  {PRO, "MaoObraCoringaMartelaTextoAntes", Nulo, nullptr, "Quando utilizar a mão de obra coringa sempre colocar seu texto de origem pré cadastrado antes da descrição personalizada"},
  {PRO, "ProdutoRegraDesmembramento", Nulo, nullptr, "Defini o Controle do Produto/Serviço que sera utilizado no desmembramento caso existir uma Regra de Compra de Produto com % desmembrar indicado"},
  {PRO, "PermitiAlterarDescricaoF5", Nulo, nullptr, "Permitir alterar a descrição do Produto/Serviço utilizando a tecla F5 durante o lancamento de vendas, orcamento enquanto o foco estiver no campo Qtd"},
  {PRO, "ProdutoObrigatorioCadastroDurabilidade", Nulo, nullptr, "Tornar obrigatorio a indicação da durabilidade no cadastro de produto"},
  {PRO, "ProdutoDestacaVermelhoVendaNaoRealizada", Nulo, nullptr, "Defini o Controle de um Grupo de Produto/Serviço que serão destacados em vermelho na consulta quando houver Qtd no estoque mas não haver venda realizada nos ultimos 30 dias"},
  {PRO, "ProdutoGenericoCoringa", Nulo, nullptr, "Defini o Controle do Produto/Serviço que sera utilizado como Produto genérico coringa"},
  {PRO, "AtualizaProdutoFilialTodos", Nulo, nullptr, "Atualizar o cadastro de produto em todas as filiais ao salvar"},
  {PRO, "ProdutoMaoDeObraCoringa", Leg, "CodMaodeObra", "Defini o Controle do Produto/Serviço que sera utilizado como mão de obra coringa podendo alterar a descrição como quiser durante o lancamento na venda ou orcamento"},
  {PRO, "ProdutoProdutoCoringa", Leg, "CodProdutoCoringa", "Defini o Controle do Produto/Serviço que sera utilizado como produto coringa podendo alterar a descrição como quiser durante o lancamento na venda ou orcamento"},
  {PRO, "ProdutoGrupoServicoMaoObra", Leg, "GrupoMaodeObra", "Defini o Controle do Grupo de Serviço e ou mão de obra que sera utilizado pelo sistema em determinadas situações nescessarias"},
  {PRO, "ProdutoGrupoGarantiaTotal", Lit, "66", "Defini o Controle do Grupo de Garantia Total que sera utilizado pelo sistema em determinadas situações nescessarias"},
  {PRO, "ProdutoGrupoRevisaoGratuita", Nulo, nullptr, "Defini o Controle do Grupo de Revisões gratuitas que sera utilizado pelo sistema em determinadas situações nescessarias"},
  {PRO, "ProdutoGrupoRetornoDefeito", Nulo, nullptr, "Defini o Controle do Grupo de Retorno por defeito que sera utilizado pelo sistema em determinadas situações nescessarias"},
  {PRO, "PermitiCadastraProdutoDiretoConsulta", Lit, S, "Permitir cadastrar o Produto/Serviço diretamente da janela de consulta de produto"},
  {PRO, "ProdutoDestacaAmareloVendaNaoRealizada", Chave, "ProdutoDestacaVermelhoVendaNaoRealizada", "Defini o Controle de um Grupo de Produto/Serviço que serão destacados em amarelo na consulta quando houver Qtd no estoque mas não haver venda realizada nos ultimos 15 dias"},
  {PRO, "CorrigiDadosBasicoCadastroProdutoArquivoXML", Lit, S, "Corrigir os dados basicos do cadastro de produto a partir do arquivo XML da NF-e de compra"},
  {PRO, "PermitiCorrigiDadosBasicoF6", Lit, S, "Permitir alterar dados basicos do Produto utilizando a tecla F6 durante o lancamento de vendas, orcamento enquanto o foco estiver no campo Qtd"},
  {PRO, "ProdutoCalcaoCoringa", Nulo, nullptr, "Defini o Controle do Produto/Serviço que sera utilizado como produto calção podendo alterar a descrição como quiser durante o lancamento na venda ou orcamento"},
  {PRO, "ProdutoAvisoQtdMinima", Lit, NA, "Avisar quando a quantidade do produto no estoque ficar abaixo da quantidade minima"},
  {PRO, "ProdutoAvisoQtdMaxima", Lit, NA, "Avisar quando a quantidade do produto no estoque ficar acima da quantidade maxima"},
  {PRO, "ProdutoObrigatorioCadastroValidade", Nulo, nullptr, "Tornar obrigatorio a indicação da validade no cadastro de produto"},
  {PRO, "ImportaCodigoFornCadastroProdutoArquivoXML", Lit, NA, "Importar o codigo do fornecedor para o cadastro de produto a partir do arquivo XML da NF-e de compra"},
  {PRO, "ProdutoPintaAmareloVendaNaoRealizada", Lit, NA, "Pintar em amarelo na consulta os produtos com estoque e sem venda realizada nos ultimos 15 dias"},
  {PRO, "ProdutoPintaVermelhoVendaNaoRealizada", Lit, NA, "Pintar em vermelho na consulta os produtos com estoque e sem venda realizada nos ultimos 30 dias"},
  {PRO, "ProdutoConsultaOnlineGTIN", Lit, S, "Consultar o codigo GTIN do produto online no cadastro de produto"},
  {VEN, "OrcamentoObrigatorioAntesDaVenda", Nulo, nullptr, "Tornar obrigatorio lancar um orcamento antes da venda"},
  {VEN, "VendaObrigatorioPlaca", Lit, NA, "Tornar obrigatorio a indicação da placa do veiculo no lancamento de vendas"},
  {VEN, "VendaVerificaRegistroIdentico", Leg, "AtivaIntelArtificial", "Verificar se ja existe uma venda identica lancada no mesmo dia para o mesmo cliente e valor"},
  {VEN, "PermiteVendaSemEstoque", Leg, "PerimitirVendaSenQTD", "Permitir lancar venda mesmo sem quantidade no estoque"},
  {VEN, "PintaVendaClienteCidadeDiferente", Nulo, nullptr, "Pintar na janela de vendas os registros cujo cliente for de cidade diferente da empresa"},
  {VEN, "PermiteAltPgtVendaStatusCaixaFechado", Lit, NA, "Permitir a alteração do tipo de pagamento de uma venda que consta no lancamento de caixa com o status do ciclo fechado"},
  {VEN, "VendaSoTipoPagamentoContaCaixaCredito", Lit, NA, "Permitir na venda somente tipos de pagamento associados a conta do caixa de credito"},
  {VEN, "VendaPermitiImpressaoSemPgtInformado", Lit, S, "Permitir imprimir a venda sem o pagamento informado"},
  {VEN, "VendaNF-eEnderecoEntrega", Lit, "9", "Defini qual endereco de entrega sera indicado durante a emissão da NF-e (Danfe) as opções são 0 = Emitente 1 = Destinatario 9 = Nenhum"},
  {VEN, "VendaDefiniAutoClientePadrao", Nulo, nullptr, "Defini o controle do cliente padrão que sempre sera definido automaticamente ao inserir uma nova venda"},
  {VEN, "VendaNF-eXMLIncluiDuplicatas", Lit, S, "Defini se durante a emissão da NF-e (Danfe) inclui no XML os dados de cobrança das duplicatas como num. parcela, valor e data de vencimento caso existam no contas a receber"},
  {VEN, "VendaConfDurabilidadeValidadeItem", Lit, S, "Conferir a durabilidade e a validade do item no lancamento de vendas"},
  {VEN, "VendaOrcModeloImpressaoA4", Lit, "0", "Defini o modelo de impressão do comprovante de venda e orçamento no formato folha A4 0 = padrão | 1 = modelo_1"},
  {VEN, "VendaOrcMostraCPFCNPJCliImpressaoA4", Lit, NA, "Defini que na impressão do comprovante de venda e orçamento no formato folha A4 mostra o CPF/CNPJ do cliente"},
  {VEN, "VendaOrcModeloImpressaoCupomNaoFiscal", Lit, "0", "Defini o modelo de impressão do comprovante de venda e orçamento no formato cupom não fiscal 0 = padrão | 1 = modelo_1"},
  {VEN, "VendaOrcImpCupomNaoFiscalQtdEspaco", Lit, "0", "Defini a quantidade de espaco entre os cupoms impressos na impressora de cupom não fiscal"},
  {VEN, "VendaOrcImprimiCNPJImpressaoCupomNaoFiscal", Lit, NA, "Defini que ao imprimir um cupom não fiscal do comprovante de venda e orçamento o CNPJ da empresa deve ser impresso"},
  {COM, "PedidoObrigatorioAntesDaCompra", Nulo, nullptr, "Tornar obrigatorio lancar um pedido antes da compra"},
  {COM, "ObrigConferiArmazenaXML", Lit, S, "Tornar obrigatorio conferir e armazenar o XML da NF-e na compra"},
  {COM, "PermiteCompraMesmoForDocNumFiscal", Lit, S, "Permitir lancar compra com o mesmo fornecedor, documento e numero fiscal"},
  {COM, "CompraPermiteAlterarValoresEstoque", Leg, "AlterarPrecoVendaNaCompra", "Permitir alterar os valores do estoque durante o lancamento de compras"},
  {COM, "CompraRecalculaValorVenda", Leg, "AlterarPrecoVendaNaCompra", "Recalcular o valor de venda do produto durante o lancamento de compras"},
  {COM, "CompraVerificaRegistroIdentico", Leg, "AtivaIntelArtificial", "Verificar se ja existe uma compra identica lancada no mesmo dia para o mesmo fornecedor e valor"},
  {COM, "PintaCompraNFeSemXmlArmazenado", Lit, S, "Pintar na janela de compras os registros de NF-e sem XML armazenado"},
  {COM, "CompraObrigatorioDocNumFiscal", Lit, NA, "Tornar obrigatorio a indicação do documento e numero fiscal na compra"},
  {COM, "CompraObrigatorioPlacaSeGenerico", Lit, NA, "Tornar obrigatorio a indicação da placa quando a compra tiver produto genérico"},
  {COM, "CompraSoTipoPagamentoContaCaixaDebito", Lit, NA, "Permitir na compra somente tipos de pagamento associados a conta do caixa de debito"},
  {COM, "DefiniTipoPgtCompraImportaXMLParcelas", Nulo, nullptr, "Defini o tipo de pagamento que sera utilizado por padrão quando a compra estiver sendo inserida a partir de um arquivo XML da NF-e que contiver parcelas a prazo"},
  {COM, "CompraImportaXMLParcelasContaPagarAuto", Lit, S, "Importar automaticamente as parcelas do XML da NF-e para o contas a pagar"},
  {COM, "CompraObrigatorioInserirXMLSeDocFiscalNFe", Lit, NA, "Tornar obrigatorio inserir o XML quando o documento fiscal da compra for NF-e"},
  {COM, "CompraFornPergPercAbatCustoMedio", Nulo, nullptr, "Defini o(s) fornecedor(es) que ao inserir uma compra sera perguntado um percentual para ser abatido do custo do produto somente para efeito de calculo de custo medio"},
  {CR, "ContaReceberObrigatorioOrigem", Lit, NA, "Tornar obrigatorio a indicação do documento de origem no contas a receber"},
  {CR, "ContaReceberPermiteAvulsa", Lit, S, "Permitir lancar conta a receber avulsa"},
  {CR, "PintaContaReceberAvulsa", Lit, NA, "Pintar em laranja na janela de contas a receber os registros cujo documento de origem for CRA contas a receber a avulsa"},
  {CP, "ContaPagarObrigatorioOrigem", Lit, NA, "Tornar obrigatorio a indicação do documento de origem no contas a pagar"},
  {CP, "ContaPagarRecorrenteGeraAuto", Lit, S, "Gerar automaticamente as contas a pagar recorrentes"},
  {CP, "ContaPagarPermiteAvulsa", Lit, S, "Permitir lancar conta a pagar avulsa"},
  {CP, "PintaContaPagarAvulsa", Lit, NA, "Pintar na janela de contas a pagar os registros cujo documento de origem for CPA contas a pagar avulsa"},
  {CP, "ContaPagarModeloRelatorio", Lit, "0", "Defini o modelo de relatorio da listagem do contas a pagar que sera utilizado na impressão 0 = padrão 1 | = modelo_1"},
  {ADM, "UploadBackupFTP", Lit, S, "Enviar o backup do banco de dados para a nuvem automaticamente"},
  {ADM, "AvisoUploadBackupFTP", Lit, S, "Avisar quando o backup do banco de dados for enviado para a nuvem"},
  {ADM, "EnviaBackupEmail", Lit, S, "Enviar o backup do banco de dados por e-mail automaticamente"},
  {ADM, "AvisoEnvioBackupEmail", Lit, S, "Avisar quando o backup do banco de dados for enviado por e-mail"},
  {ADM, "TamanhoEnvioBackupEmail", Lit, "10", "Defina aqui o tamanho maximo de um anexo em megabytes que seu e-mail que esta cadastrado na janela dados de sua empresa aceita receber"},
  {ADM, "NuvemGeralCompClienteAvisaErro", Lit, S, "Avisar quando ocorrer erro ao compartilhar o cadastro de cliente com a nuvem"},
  {ADM, "NuvemGeralCompProdutoAvisaErro", Lit, S, "Avisar quando ocorrer erro ao compartilhar o cadastro de produto com a nuvem"},
  {ADM, "ModoOperacaoPadraoVorlenTipoSistema", Tipo, nullptr, "Defini o modo de operação padrão do Vorlen o tipo do sistema 0 = Padrão 1 = Oficina"},
  {ADM, "NuvemGeralCompVeiculoAvisaErro", Lit, S, "Avisar quando ocorrer erro ao compartilhar o cadastro de veiculo com a nuvem"},
  {ADM, "NuvemGeralCompVendaAvisaErro", Lit, S, "Avisar quando ocorrer erro ao compartilhar as vendas com a nuvem"},
  {ADM, "CertificadoDigitalAvisaVencMsg", Lit, S, "Avisar por mensagem na tela o vencimento do certificado digital"},
  {ADM, "CertificadoDigitalAvisaVencSMS", Lit, S, "Avisar por SMS o vencimento do certificado digital"},
  {ADM, "CertificadoDigitalAvisaVencEmail", Lit, S, "Avisar por e-mail o vencimento do certificado digital"},
  {FCX, "FrenteCaixaPadraoSupermercado", Lit, NA, "Utilizar a frente de caixa no padrão supermercado"},
  {FCX, "FrenteCaixaImprimeCupomSemPerguntar", Cupom, nullptr, "Definir que ao finalizar o lançamento qual impressão ou emissão de nota fiscal ou comportamento o sistema adotara F8 = cupom não fiscal ESC = não realizar nenhuma ação 0 = sempre perguntar 1 = SAT ou MFE 3 = NFC-e 7 = NFS-e 9 = NF-e"},
  {FCX, "FrenteCaixaPermitiImpressaoSemPgtInformado", Chave, "VendaPermitiImpressaoSemPgtInformado", "Permitir imprimir a frente de caixa sem o pagamento informado"},
  {FCX, "FrenteCaixaDefiniAutoClientePadrao", Chave, "VendaDefiniAutoClientePadrao", "Defini o controle do cliente padrão que sempre sera definido automaticamente ao inserir uma nova venda"},
  {FCX, "PermiteFrenteCaixaSemEstoque", Chave, "PermiteVendaSemEstoque", "Permitir lancar na frente de caixa mesmo sem quantidade no estoque"},
  {FCX, "FrenteCaixaObrigatorioPlaca", Chave, "VendaObrigatorioPlaca", "Tornar obrigatorio a indicação da placa do veiculo na frente de caixa"},
  {FCX, "FrenteCaixaVerificaRegistroIdentico", Chave, "VendaVerificaRegistroIdentico", "Verificar se ja existe um lancamento identico na frente de caixa no mesmo dia para o mesmo cliente e valor"},
  {FCX, "FrenteCaixaConfDurabilidadeValidadeItem", Lit, S, "Conferir a durabilidade e a validade do item na frente de caixa"},
  {ACE, "DefiniVendedorAuto", Lit, NA, "Definir automaticamente o vendedor nas janelas onde se faz necessario quando o usuario logado estiver associado"},
  {ACE, "DefiniSoMesmoVendedorAlteraExclui", Lit, NA, "Definir que somente o vendedor que originou um determinado lancamento podera alterar ou excluir o mesmo"},
  {ACE, "DefiniVendedorObrigCotacao", Lit, NA, "Definir obrigatoriamente o vendedor baseado nas ultimas cotações realizadas caso existam"},
  {ACE, "DefiniCompradorAuto", Lit, S, "Definir automaticamente o comprador nas janelas onde se faz necessario quando o usuario logado estiver associado"},
  {ACE, "DefiniSoMesmoCompradorAlteraExclui", Lit, S, "Definir que somente o comprador que originou um determinado lancamento podera alterar ou excluir o mesmo"},
  {FIL, "FilialCompEstoqueInserir", Lit, S, "Compartilhar o cadastro de produtos com as filiais nas opções inserir e alterar"},
  {FIL, "FilialCompEstoqueExcluir", Lit, S, "Compartilhar o cadastro de produtos com as filiais na opção excluir"},
  {FIL, "FilialCompTipoPagamentoInserir", Lit, S, "Compartilhar o cadastro de tipos de pagamento com as filiais nas opções inserir e alterar"},
  {FIL, "FilialCompTipoPagamentoExcluir", Lit, S, "Compartilhar o cadastro de tipos de pagamento com as filiais na opção excluir"},
  {FIL, "FilialCompRegraCompraProdutoInserir", Lit, S, "Compartilhar o cadastro de regras de compra de produto com as filiais nas opções inserir e alterar"},
  {FIL, "FilialCompRegraCompraProdutoExcluir", Lit, S, "Compartilhar o cadastro de regras de compra de produto com as filiais na opção excluir"},
  {FIL, "FilialCompMedidaModeloInserir", Lit, S, "Compartilhar o cadastro de associação medida de pneu x modelo de veiculo com as filiais nas opções inserir e alterar"},
  {FIL, "FilialCompMedidaModeloExcluir", Lit, S, "Compartilhar o cadastro de associação medida de pneu x modelo de veiculo com as filiais na opção excluir"},
  {FIL, "FilialCompMedidaInserir", Lit, S, "Compartilhar o cadastro de medidas de pneu com as filiais nas opções inserir e alterar"},
  {FIL, "FilialCompMedidaExcluir", Lit, S, "Compartilhar o cadastro de medidas de pneu com as filiais na opção excluir"},
  {FIL, "FilialCompMarcaInserir", Lit, S, "Compartilhar o cadastro de marcas com as filiais nas opções inserir e alterar"},
  {FIL, "FilialCompMarcaExcluir", Lit, S, "Compartilhar o cadastro de marcas com as filiais na opção excluir"},
  {FIL, "FilialCompGrupoInserir", Lit, S, "Compartilhar o cadastro de grupos de produto com as filiais nas opções inserir e alterar"},
  {FIL, "FilialCompGrupoExcluir", Lit, S, "Compartilhar o cadastro de grupos de produto com as filiais na opção excluir"},
  {FIL, "FilialCompNaturezaOperacaoInserir", Lit, S, "Compartilhar o cadastro de naturezas de operação com as filiais nas opções inserir e alterar"},
  {FIL, "FilialCompNaturezaOperacaoExcluir", Lit, S, "Compartilhar o cadastro de naturezas de operação com as filiais na opção excluir"},
  {FIL, "FilialCompEstoqueInserirCompra", Lit, NA, "Compartilhar o cadastro de produtos com as filiais ao inserir uma compra"},
  {FIL, "FilialCompNotaComplementarInserir", Lit, NA, "Compartilhar a nota complementar com a filial de destino ao inserir"},
  {FIL, "FilialCompNotaComplementarVendedorPadrao", Nulo, nullptr, "Defini o Controle do Vendedor que sera utilizado por padrao quando esta loja local receber uma nota complementar inserida via sistema de uma filial"},
  {FIL, "FilialCompCaixaContaInserir", Lit, S, "Compartilhar o cadastro de contas do caixa com as filiais nas opções inserir e alterar"},
  {FIL, "FilialCompCaixaContaExcluir", Lit, S, "Compartilhar o cadastro de contas do caixa com as filiais na opção excluir"},
  {FIL, "FilialCompMedidaModeloAvisaErro", Lit, S, "Avisar quando ocorrer erro ao compartilhar a associação medida x modelo com as filiais"},
  {FIL, "FilialCompEstoqueAvisaErro", Lit, S, "Avisar quando ocorrer erro ao compartilhar o cadastro de produtos com as filiais"},
  {FIL, "FilialCompTipoPagamentoAvisaErro", Lit, S, "Avisar quando ocorrer erro ao compartilhar os tipos de pagamento com as filiais"},
  {FIL, "FilialCompNaturezaOperacaoAvisaErro", Lit, S, "Avisar quando ocorrer erro ao compartilhar as naturezas de operação com as filiais"},
  {FIL, "FilialCompRegraCompraProdutoAvisaErro", Lit, S, "Avisar quando ocorrer erro ao compartilhar as regras de compra de produto com as filiais"},
  {FIL, "FilialCompGrupoAvisaErro", Lit, S, "Avisar quando ocorrer erro ao compartilhar os grupos de produto com as filiais"},
  {FIL, "FilialCompMarcaAvisaErro", Lit, S, "Avisar quando ocorrer erro ao compartilhar as marcas com as filiais"},
  {FIL, "FilialCompMedidaAvisaErro", Lit, S, "Avisar quando ocorrer erro ao compartilhar as medidas de pneu com as filiais"},
  {FIL, "FilialCompCaixaContaAvisaErro", Lit, S, "Avisar quando ocorrer erro ao compartilhar as contas do caixa com as filiais"},
  {ORC, "ClienteNovoObrigatorioOrcamento", Lit, NA, "Tornar obrigatorio o cadastro de cliente novo no orcamento"},
  {ORC, "DefiniMecanicoBaseadoSequencia", Lit, S, "Definir o mecanico do orcamento baseado na sequencia de mecanicos da vez"},
  {ORC, "ImprimiVendaJuntoFichaChegada", Lit, S, "Imprimir a venda junto com a ficha de chegada do veiculo"},
  {ORC, "OrcamentoObrigatorioPlaca", Lit, NA, "Tornar obrigatorio a indicação da placa do veiculo no orcamento"},
  {ORC, "OrcamentoDesmembraProdutoServico", Leg, "DesmembrarProdServOrcVen", "Desmembrar produtos e serviços no orcamento"},
  {ORC, "OrcamentoVerificaRegistroIdentico", Leg, "AtivaIntelArtificial", "Verificar se ja existe um orcamento identico lancado no mesmo dia para o mesmo cliente e valor"},
  {ORC, "PermiteOrcamentoSemEstoque", Leg, "PerimitirVendaSenQTD", "Permitir lancar orcamento mesmo sem quantidade no estoque"},
  {ORC, "OrcamentoVerificaEmailCliente", Lit, NA, "Verificar o e-mail do cliente no orcamento"},
  {ORC, "OrcamentoObrigatorioPlacaObsUltimaCompraGenerico", Lit, NA, "Tornar obrigatorio que a placa conste na observação da ultima compra do produto genérico"},
  {ORC, "OrcamentoMostrarMsgAvisoConfirmacao", Lit, NA, "Mostrar mensagem de aviso e confirmação ao salvar o orcamento"},
  {ORC, "OrcamentoSolicitaKmAtualGravaObservacao", Lit, NA, "Solicitar o km atual do veiculo e gravar na observação do orcamento"},
  {ORC, "SomenteDefiniMecanicoBaseadoSequenciaTiverPonto", Lit, NA, "Somente definir o mecanico baseado na sequencia caso o mecanico tiver batido ponto"},
  {ORC, "SomenteDefiniVendedorBaseadoCotacaoTiverPonto", Lit, NA, "Somente definir obrigatoriamente o vendedor baseado na cotação pré cadastrada caso o vendedor tiver batido ponto"},
  {ORC, "OrcConfDurabilidadeValidadeItem", Lit, S, "Conferir a durabilidade e a validade do item no orcamento"},
  {DIV, "BloqueiaCampoExtra", Lit, S, "Bloquear o campo extra em todas a janelas do sistema onde o mesmo aparece"},
  {DIV, "IncrementaEstoqueSucata", Lit, NA, "Incrementar a quantidade no estoque do produto sucata caso exista a regra cadastrada"},
  {DIV, "SistemaGerenciaSequenciaNumeracao", Leg, "BloquearNumeroVenda", "Definir que o sistema gerencia a sequencia da numeração de NC | BC | ORC | COM | PED | CPT"},
  {DIV, "DiminuiValorVendaViraDesconto", Lit, NA, "Quando o valor de venda for diminuido no orcamento, venda ou vendas balcao a diferenca devera ser aplicada como desconto"},
  {DIV, "VerificaAssociaVendaMaoObra", Lit, NA, "Associar gerar relatorio de venda mão de obra no transformar orcamento em venda, lancamento de venda ou lancamento de vendas balcao"},
  {DIV, "VerificaAssociaVendaGarTotal", Lit, NA, "Associar gerar relatorio de venda garantia total no transformar orcamento em venda, lancamento de venda ou lancamento de vendas balcao"},
  {DIV, "AssociaVendaGrupoServicoTecnico", Lit, "56", "Defini o Controle do Grupo de serviço técnico cujos itens qualificam a venda na associação venda mão de obra"},
  {DIV, "AssociaVendaQtdItensServicoTecnico", Lit, "2", "Defini a quantidade de itens do grupo de serviço técnico a partir da qual a venda é associada na associação venda mão de obra"},
  {DIV, "AssociaVendaSaldoMinimo", Lit, "400,00", "Defini o saldo minimo de mão de obra a partir do qual a venda é associada na associação venda mão de obra"},
  {DIV, "DefiniQtdDiasPosVendaRevisaoGratuita", Lit, "30", "Defini a quantidade de dias após a venda que o sistema permitira lancar itens do grupo de Revisões gratuitas em uma nova venda, venda balcão ou orcamento"},
  {DIV, "ObrigatorioIndicarOrigemGrupoRetornoDefeito", Lit, NA, "Tornar obrigatorio a indicação do produto e ou serviço que apresentou defeito e causou o retorno do cliente na loja"},
  {DIV, "DefiniComissaoVendedorLucroLiquido", Lit, "0", "Defini o percentual de comissão para o vendedor que sera calculada sobre o lucro liquido e vai aparecer na lista de metas do referido vendedor"},
  {DIV, "DefiniComissaoMecanicoLucroLiquido", Lit, "0", "Defini o percentual de comissão para o mecanico que sera calculada sobre o lucro liquido e vai aparecer na lista de metas do referido mecanico"},
  {DIV, "DefiniGrupoExlcComisMecVendLucroLiquido", Lit, "0", "Defini os grupos de produtos que serão excluidos da comissão para o mecanico e vendedor que sera calculada sobre o lucro liquido e vai aparecer na lista de metas do referido mecanico e vendedor"},
  {DIV, "ImpressoraPadraoCupomNaoFiscal", Rede, nullptr, "Defini o nome da impressora de cupom não fiscal que o sistema vai utilizar por padrão nas impressões"},
  {DIV, "DefiniHorarioFechaSistema", Nulo, nullptr, "Defini o horario em que o sistema sera fechado automaticamente todos os dias"},
  {DIV, "DefiniHorarioToleranciaFechamentoCaixa", Nulo, nullptr, "Defini um horario com dois digitos para que o sistema acione a configuração de tornar obrigatorio o ciclo de abertura e fechamento do caixa diariamente (exemplo: 11 permiti que o caixa do dia anterior fique aberto ate as 11 horas da manha)"},
  {DIV, "DefiniGrupoExlcDefiAutoMecOrcVend", Lit, "0", "Defini os grupos de produtos que serão desconsiderados no momento de utilizar o mecanico da vez para definir automaticamente o mecanico durante o lancamento do item no orcamento e venda"},
  {DIV, "DefiniGrupoSucataCarcaca", Lit, "0", "Defini os grupos de produtos que são considerados como sendo de sucata de peças e ou carcaças de pneus"},
  {DIV, "ImpressoraPadraoCupomNaoFiscalMargem", Lit, "0", "Defini a margem da impressora de cupom não fiscal que o sistema vai utilizar por padrão nas impressões"},
  {DIV, "DefiniGrupoExlcRelQtdMecVend", Lit, "0", "Defini os grupos de produtos que serão excluidos do relatorio de vendas por quantidade para o mecanico e vendedor, estes grupos tambem serão excluidos na contabilização de outras metas, na qual estara descrito que isso esta sendo feito"},
  {DIV, "ImpressoraExtratoSATMFENomeImpressora", Sat, nullptr, "Defini o nome da impressora que sera utilizada na impressão do extrato da NFC-e ou do SAT CF-e ou MFE CF-e cupom fiscal eletronico"},
  {DIV, "ImpressoraExtratoSATMFELarguraBobina", Lit, "286", "Defini a largura da bobina no extrato da NFC-e ou do SAT CF-e ou MFE CF-e durante a impressão do cupom fiscal eletronico"},
  {DIV, "ImpressoraExtratoSATMFEMargemSuperior", Lit, "0", "Defini a margem superior no extrato da NFC-e ou do SAT CF-e ou MFE CF-e durante a impressão do cupom fiscal eletronico"},
  {DIV, "ImpressoraExtratoSATMFEMargemInferior", Lit, "0", "Defini a margem inferior no extrato da NFC-e ou do SAT CF-e ou MFE CF-e durante a impressão do cupom fiscal eletronico"},
  {DIV, "ImpressoraExtratoSATMFEMargemEsquerda", Lit, "2", "Defini a margem esquerda no extrato da NFC-e ou do SAT CF-e ou MFE CF-e durante a impressão do cupom fiscal eletronico"},
  {DIV, "ImpressoraExtratoSATMFEMargemDireita", Lit, "2", "Defini a margem direita no extrato da NFC-e ou do SAT CF-e ou MFE CF-e durante a impressão do cupom fiscal eletronico"},
  {DIV, "LogoImpressoNaVendaA4", Lit, NA, "Defini se o logotipo deve ser impresso na venda impressão A4"},
  {DIV, "LogoImpressoNoOrcamentoA4", Lit, NA, "Defini se o logotipo deve ser impresso no orcamento impressão A4"},
  {DIV, "ConsultaCNPJMecanismo", Lit, "2", "Define o mecanismo que sera utilizado para consulta do CNPJ 0 = Não consultar | 1 = RFB Padrão | 2 = RFB Novo"},
  {REC, "PermitiRecebimentoNulo", Leg, "PermitirRecebimentoNulo", "Permitir efetuar recebimento com valor nulo"},
  {REC, "PermitiRecebimentoParcial", Chave, "PermitiRecebimentoNulo", "Permitir efetuar recebimento parcial"},
  {REC, "ChamaRecebimentoTransformaOrcVenda", Lit, NA, "Chamar a janela de recebimento ao transformar orcamento em venda"},
  {REC, "RecebimentoCartaoObrigBandeiraNumDocNumAut", Lit, NA, "Tornar obrigatorio a bandeira, o numero do documento e o numero da autorização no recebimento com cartão"},
  {REC, "RecebimentoTipoPgtFechamentoRapido", Lit, "0", "Defini o controle do tipo de pagamento que sera usado quando utilizar o recurso de fechamento rapido F8 na janela de efetuar recebimento"},
  {BAL, "BalcaoVerificaRegistroIdentico", Leg, "AtivaIntelArtificial", "Verificar se ja existe uma venda balcão identica lancada no mesmo dia para o mesmo cliente e valor"},
  {BAL, "PermiteBalcaoSemEstoque", Leg, "PerimitirVendaSenQTD", "Permitir lancar venda balcão mesmo sem quantidade no estoque"},
  {BAL, "PintaVendaBalcaoClienteCidadeDiferente", Nulo, nullptr, "Pintar na janela de vendas balcão os registros cujo cliente for de cidade diferente da empresa"},
  {BAL, "PermiteAltPgtVendaBalcaoStatusCaixaFechado", Lit, NA, "Permitir a alteração do tipo de pagamento de uma venda balcão que consta no lancamento de caixa com o status do ciclo fechado"},
  {BAL, "VendaBalcaoPermitiImpressaoSemPgtInformado", Lit, S, "Permitir imprimir a venda balcão sem o pagamento informado"},
  {BAL, "VendaBalcaoNF-eEnderecoEntrega", Lit, "9", "Defini qual endereco de entrega sera indicado durante a emissão da NF-e da venda balcão as opções são 0 = Emitente 1 = Destinatario 9 = Nenhum"},
  {BAL, "VendaBalcaoDefiniAutoClientePadrao", Nulo, nullptr, "Defini o controle do cliente padrão que sempre sera definido automaticamente ao inserir uma nova venda balcão"},
  {BAL, "VendaBalcaoNF-eXMLIncluiDuplicatas", Lit, S, "Defini se durante a emissão da NF-e da venda balcão inclui no XML os dados de cobrança das duplicatas"},
  {CPL, "ComplementarVerificaRegistroIdentico", Leg, "AtivaIntelArtificial", "Verificar se ja existe uma nota complementar identica lancada no mesmo dia para o mesmo destinatario e valor"},
  {CPL, "PintaComplementarNFeSemXmlArmazenado", Lit, S, "Pintar na janela de nota complementar os registros de NF-e sem XML armazenado"},
  {CPL, "PermiteComplementarMesmoForDocNumFiscal", Lit, NA, "Permitir lancar nota complementar com o mesmo destinatario, documento e numero fiscal"},
  {CPL, "ObrigConferiArmazenaXMLComplementar", Lit, S, "Tornar obrigatorio conferir e armazenar o XML da NF-e na nota complementar"},
  {CPL, "ComplementarObrigatorioDocNumFiscalEntrada", Lit, NA, "Tornar obrigatorio a indicação do documento e numero fiscal na nota complementar de entrada"},
  {CPL, "ComplementarNaoPermiteEntradaNatOperacao", Nulo, nullptr, "Defini o Controle da Natureza de Operação que não sera permitido utilizar quando a nota for do tipo ENTRADA vinda de uma filial"},
  {CPL, "ComplementarAlteraDataNoAceite", Lit, S, "Alterar a data da nota complementar no aceite"},
  {CPL, "ComplementarVerificaRegistroIdenticoIgnoraSeValor0", Lit, S, "Ignorar a verificação de nota complementar identica quando o valor for 0"},
  {CPL, "ComplementarNF-eEnderecoEntrega", Lit, "9", "Defini qual endereco de entrega sera indicado durante a emissão da NF-e da nota complementar as opções são 0 = Emitente 1 = Destinatario 9 = Nenhum"},
  {CPL, "ComplementarUsaSubTotalBaseCalculoIPI", Lit, NA, "Utilizar o sub total como base de calculo do IPI na nota complementar"},
  {CPL, "ComplementarEntradaNatOperacaoAltDataUltCompra", Nulo, nullptr, "Defini o(s) Controle(s) da Natureza de Operação separado por virgula que se utilizada quando a nota for do tipo ENTRADA devera alterar o campo data da ultima compra no cadastro de produto"},
  {CPL, "ComplementarSaidaNatOperacaoAltDataUltVenda", Nulo, nullptr, "Defini o(s) Controle(s) da Natureza de Operação separado por virgula que se utilizada quando a nota for do tipo SAIDA devera alterar o campo data da ultima venda no cadastro de produto"},
  {CPL, "ComplementarAddOutrasDespAcessBaseCalculoICMS", Lit, NA, "Adicionar outras despesas acessorias na base de calculo do ICMS na nota complementar"},
  {CPL, "ComplementarAddFreteBaseCalculoICMS", Lit, NA, "Adicionar o frete na base de calculo do ICMS na nota complementar"},
  {CPL, "ComplementarAddIPIBaseCalculoICMS", Lit, NA, "Adicionar o IPI na base de calculo do ICMS na nota complementar"},
  {PED, "PedidoVerificaRegistroIdentico", Leg, "AtivaIntelArtificial", "Verificar se ja existe um pedido identico lancado no mesmo dia para o mesmo fornecedor e valor"},
  {PED, "PedidoObrigatorioPlacaSeGenerico", Lit, NA, "Tornar obrigatorio a indicação da placa quando o pedido tiver produto genérico"},
  {PED, "PedidoSoTipoPagamentoContaCaixaDebito", Lit, NA, "Permitir no pedido somente tipos de pagamento associados a conta do caixa de debito"},
  {PED, "PedidoMostrarMsgAvisoConfirmacao", Lit, NA, "Mostrar mensagem de aviso e confirmação ao salvar o pedido"},
  {PED, "PedidoObrigatorioInserirXMLSeDocFiscalNFe", Lit, NA, "Tornar obrigatorio inserir o XML quando o documento fiscal do pedido for NF-e"},
  {PED, "PedidoFornPergPercAbatCustoMedio", Nulo, nullptr, "Defini o(s) fornecedor(es) que ao inserir um pedido sera perguntado um percentual para ser abatido do custo do produto somente para efeito de calculo de custo medio"},
  {REL, "RelatorioVendaDiaTotalMoProd", Leg, "MostrarTotalMOMTRelatorioVendas", "Mostrar o total de mão de obra e de produtos no relatorio de vendas do dia"},
  {REL, "RelatorioBalcaoVendaDiaHorario", Lit, NA, "Mostrar o horario no relatorio de vendas balcão do dia"},
  {REL, "RelatorioVendaMecNomenclaturaTitulo", Lit, "de Vendas", "Defini nomenclatura parcial do titulo de todos os relatorios de vendas por mecanico"},
  {REL, "RelatorioVendavendNomenclaturaTitulo", Lit, "de Vendas", "Defini nomenclatura parcial do titulo de todos os relatorios de vendas por vendedor"},
  {REL, "RelatorioVendaMecNomenclaturaNome", Lit, "Mecânico", "Defini nomenclatura para substituir a palavra mecanico de todos os relatorios de vendas por mecanico"},
  {REL, "RelatorioVendaVendNomenclaturaNome", Lit, "Vendedor", "Defini nomenclatura para substituir a palavra vendedor de todos os relatorios de vendas por vendedor"},
  {REL, "RelatorioVendaDiaMostrarHorario", Lit, NA, "Mostrar o horario no relatorio de vendas do dia"},
  {LOG, "LoginDigitadoDisponivel", Lit, S, "Disponibilizar o login com usuario e senha digitados"},
  {LOG, "LoginBiometricoDisponivel", Lit, S, "Disponibilizar o login por leitura biometrica"},
  {PON, "PontoDigitadoDisponivel", Lit, S, "Disponibilizar a marcação de ponto digitada"},
  {PON, "PontoBiometricoDisponivel", Lit, S, "Disponibilizar a marcação de ponto por leitura biometrica"},
  {PON, "PontoDataHoraInternetObrigatorio", Lit, NA, "Tornar obrigatorio utilizar a data e hora da internet na marcação de ponto"},
  {PON, "PontoDataHoraRelatorioFechamentoJornada", Lit, "0", "Defini a data de impressão do relatorio espelho de ponto do fechamento de jornada 0 = data padrão do windows | 1 = data final da seleção do periodo acrescida de 5 dias | 2 = sem data"},
  {CRF, "CreditoReceberObrigatorioOrigem", Lit, NA, "Tornar obrigatorio a indicação do documento de origem no credito a receber"},
  {CRF, "CreditoReceberObrigDigDadoConfNotaCompra", Lit, NA, "Tornar obrigatorio digitar os dados de conferencia da nota de compra no credito a receber"},
  {GAR, "GarantiaReceberObrigatorioOrigem", Lit, NA, "Tornar obrigatorio a indicação do documento de origem na garantia a receber"},
  {INV, "InversaoDeficitImprimimeAutorizacao", Lit, S, "Imprimir a autorização quando a inversão tiver deficit"},
  {INV, "InversaoSuperavitImprimimeAutorizacao", Lit, NA, "Imprimir a autorização quando a inversão tiver superavit"},
  {INV, "InversaoObrigatorioMesmoGrupo", Lit, S, "Tornar obrigatorio que os produtos da inversão sejam do mesmo grupo"},
  {INE, "InversaoEspecialObrigatorioMesmoGrupo", Lit, NA, "Tornar obrigatorio que os produtos da inversão especial sejam do mesmo grupo"},
  {NAT, "NaturezaOperacaoFiltraGrupoPermitido", Lit, NA, "Filtrar os grupos de produto permitidos pela natureza de operação"},
  {NAT, "NaturezaOperacaoLinkCFOPDentroEstado", Lit, "https://www.confaz.fazenda.gov.br/legislacao/convenios/1970/CS001_70#5000", "Endereço da tabela de CFOP aberto pelo botão do CFOP dentro do estado"},
  {NAT, "NaturezaOperacaoLinkCFOPForaEstado", Lit, "https://www.confaz.fazenda.gov.br/legislacao/convenios/1970/CS001_70#6000", "Endereço da tabela de CFOP aberto pelo botão do CFOP fora do estado"},
  {NAT, "NaturezaOperacaoLinkCST", Lit, "https://www.confaz.fazenda.gov.br/legislacao/convenios/1970/CS001_70", "Endereço da tabela de CST aberto pelo botão do CST"},
  {NAT, "NaturezaOperacaoLinkCSOSN", Lit, "https://www.confaz.fazenda.gov.br/legislacao/ajustes/2010/AJ_003_10", "Endereço da tabela de CSOSN aberto pelo botão do CSOSN"},
  {VAL, "ValeReceberObrigatorioOrigem", Lit, NA, "Tornar obrigatorio a indicação do documento de origem no vale"},
  {VAL, "PintaValeAvulsa", Lit, NA, "Pintar na janela de vales os registros cujo documento de origem for VLA vale avulso"},
  {VAL, "ValeRSoContaCaixaDebitoGeraVale", Lit, NA, "Permitir no vale somente contas do caixa de debito"},
  {NUV, "PermitiCadastraConsultaProdutoBaseNuvem", Lit, S, "Permitir cadastrar e consultar o Produto/Serviço diretamente da base de dados da nuvem disponibilizada como cortesia exclusiva do Vorlen"},
  {NUV, "AbreAutomaticoConsultaProdutoBaseNuvem", Lit, NA, "Abrir automaticamente a consulta de produto da base de dados da nuvem quando o produto não for encontrado"},
  {NUV, "CorrigiDadosBasicoCadastroProdutoBaseNuvem", Lit, S, "Corrigir os dados basicos do cadastro de produto a partir da base de dados da nuvem"},
  {NUV, "AvisoMensagemConsultaProdutoBaseNuvem", Lit, S, "Mostrar mensagem de aviso na consulta de produto da base de dados da nuvem"},
  {CAI, "PintaCaixaAvulsa", Lit, NA, "Pintar na janela de caixa os registros cujo documento de origem for CXA caixa avulso"},
  {CAI, "CaixaObrigatorioOrigem", Lit, NA, "Tornar obrigatorio a indicação do documento de origem no lancamento de caixa"},
  {CAI, "CaixaPeriodoPadraoDiaCorrente", Lit, S, "Definir por padrão o periodo de consulta como \"Periodo entre datas\" sendo a data inicial e data final o proprio dia corrente"},
  {CAI, "CaixaLancaAutoVenda", Lit, S, "Lancar automaticamente no caixa os recebimentos das vendas"},
  {CAI, "CaixaLancaAutoVendaComHistorico", Lit, S, "Lancar automaticamente no caixa os recebimentos das vendas com historico"},
  {CAI, "CaixaLancaAutoVendaBalcao", Lit, S, "Lancar automaticamente no caixa os recebimentos das vendas balcão"},
  {CAI, "CaixaLancaAutoVendaBalcaoComHistorico", Lit, S, "Lancar automaticamente no caixa os recebimentos das vendas balcão com historico"},
  {CAI, "CaixaLancaAutoCompra", Lit, S, "Lancar automaticamente no caixa os pagamentos das compras"},
  {CAI, "CaixaLancaAutoCompraComHistorico", Lit, S, "Lancar automaticamente no caixa os pagamentos das compras com historico"},
  {CAI, "CaixaLancaAutoContaP", Lit, S, "Lancar automaticamente no caixa os pagamentos do contas a pagar"},
  {CAI, "CaixaLancaAutoContaPComHistorico", Lit, S, "Lancar automaticamente no caixa os pagamentos do contas a pagar com historico"},
  {CAI, "CaixaLancaAutoContaR", Lit, S, "Lancar automaticamente no caixa os recebimentos do contas a receber"},
  {CAI, "CaixaLancaAutoContaRComHistorico", Lit, S, "Lancar automaticamente no caixa os recebimentos do contas a receber com historico"},
  {CAI, "CaixaLancaAutoCartaoR", Lit, S, "Lancar automaticamente no caixa os recebimentos de cartão"},
  {CAI, "CaixaLancaAutoCartaoRComHistorico", Lit, S, "Lancar automaticamente no caixa os recebimentos de cartão com historico"},
  {CAI, "DefiniContaCaixaMovIntegralDinheiro", Lit, "0", "Defini as contas do caixa que são relacionadas a movimento de dinheiro em especie e que devem aparecer no relatorio de movimentação integral de dinheiro"},
  {CAI, "DefiniContaCaixaSuprimentoDinheiro", Lit, "0", "Defini a conta do caixa que sera utilizada por padrão na abertura do movimento de caixa como suprimento de dinheiro em especie"},
  {CAI, "DefiniContaCaixaSangriaDinheiro", Lit, "0", "Defini a conta do caixa que sera utilizada por padrão no fechamento do movimento de caixa como sangria de dinheiro em especie"},
  {CAI, "LancamentoCaixaFechaSaldoDinheiroNegativo", Lit, S, "Permitir fechar o caixa com saldo de dinheiro negativo"},
  {CAI, "FechamentoCaixaObrNumeroComprovDepSangriaDinheiro", Lit, NA, "Tornar obrigatorio o numero do comprovante de deposito da sangria de dinheiro no fechamento do caixa"},
  {CAI, "AberturaFechamentoCaixaObrCicloDiario", Lit, NA, "Tornar obrigatorio o ciclo de abertura e fechamento do caixa diariamente"},
  {CAI, "AberturaFechamentoCaixaObrCicloDiarioAdm", Lit, S, "Para o usuario que tiver perfil de administrador do sistema é obrigatorio o ciclo de abertura e fechamento do caixa diariamente"},
  {CAI, "DefiniContaCaixaSangriaDinheiroReaproveita", Lit, "0", "Defini a conta do caixa que quando utilizada no fechamento do movimento de caixa como sangria de dinheiro em especie o valor sera reaproveitado automaticamente como suprimento para o proximo caixa"},
  {CAI, "DefiniContaCaixaSangriaDinheiroReaproveitaSexta", Lit, NA, "Reaproveitar a sangria de dinheiro como suprimento somente na sexta feira"},
  {CAI, "PermiteFechaCaixaSemPgtVendaInformado", Lit, S, "Permitir fechar o caixa com venda sem pagamento informado"},
  {CAI, "PermiteFechaCaixaSemPgtVendaBalcaoInformado", Lit, S, "Permitir fechar o caixa com venda balcão sem pagamento informado"},
  {CAI, "CaixaLancaAutoFrenteCaixa", Chave, "CaixaLancaAutoVenda", "Lancar automaticamente no caixa os recebimentos da frente de caixa"},
  {CAI, "CaixaLancaAutoFrenteCaixaComHistorico", Chave, "CaixaLancaAutoVendaComHistorico", "Lancar automaticamente no caixa os recebimentos da frente de caixa com historico"},
  {CAI, "CaixaLancaAutoValeR", Lit, S, "Lancar automaticamente no caixa os vales"},
  {CAI, "CaixaLancaAutoValeRComHistorico", Lit, S, "Lancar automaticamente no caixa os vales com historico"},
  {CAI, "LancamentoCaixaFechaSemLancamento", Lit, NA, "Permitir fechar o caixa sem nenhum lancamento"},
  {CPR, "ContasPRecorrenteSoTipoPagamentoContaCaixaDebito", Lit, NA, "Permitir no contas a pagar recorrente somente tipos de pagamento associados a conta do caixa de debito"},
  {NFS, "NFSeInserirObsNaDescricao", Lit, S, "Inserir a observação da venda na descrição do serviço da NFS-e"},
  {NFS, "NFSePerguntaInscricaoMunicipal", Lit, NA, "Perguntar a inscrição municipal do tomador na emissão da NFS-e"},
  {NFS, "NFSeInserirDadosVeiculoNaDescricao", Lit, S, "Inserir os dados do veiculo na descrição do serviço da NFS-e"},
  {NFS, "NFSeInformaCodigoCancelamento", Lit, "1", "Defini que no ato de efetuar um cancelamento de NFS-e o sistema deve informar por padrao ou não o seguinte codigo de cancelamento 1 = Erro de emissão | 2 = Serviço não concluido | 3 = RPS Cancelado na Emissão | 9 = sempre perguntar"},
  {NFS, "NFSePerguntaMotivoCancelamento", Lit, NA, "Perguntar o motivo do cancelamento da NFS-e"},
  {NFS, "NFSeArmazenarNumeroRPSCancelamento", Conam, nullptr, "Defini que no ato de efetuar um cancelamento de NFS-e o sistema deve armazenar o numero do RPS para reutilização na proxima NFS-e emitida"},
  {NFS, "NFSeInformarNumeroSerieRPSEmissao", Mun, "4104808", "Informar o numero e a serie do RPS na emissão da NFS-e"},
  {NFS, "NFSeInformarDataCompetenciaEmissao", Mun, "4310108", "Informar a data de competencia na emissão da NFS-e"},
  {COT, "DefiniQtdHorasAssociarCotacao", Lit, "0", "Defini a quantidade de horas com dois digitos para que o sistema associe uma cotação realizada com um vendedor levando em consideração o horario atual menos a quantidade de horas aqui definida"},
  {COT, "TelemarketingExportaCotacaoAvisaErro", Lit, S, "Avisar quando ocorrer erro ao exportar a cotação para o telemarketing"},
  {CCL, "ClienteConsultaLimiteConsulta", Nulo, nullptr, "Defini a quantidade de registros que serão listados ao acessar a janela de consulta de cliente"},
  {NFE, "NFePermiteServicosJunto", Lit, NA, "Permite a inclusão dos serviços junto com as mercadorias na emissão da NF-e"},
  {NFE, "NFeForcarGerarTagRejeicao938", Lit, "3", "Forcar Gerar Tag Rejeicao 938 as opções são 0 = Nunca 1 = Somente Produção 2 = Somente Homologação 3 = Sempre"},
  {NFE, "NF-eDanfeMostraDadosFatura", Lit, S, "Defini se imprime o Danfe da NF-e com os dados da fatura"},
  {NFE, "NF-ePessoaFisicaInformaRG", Sp, nullptr, "Defini que ao emitir uma NF-e para pessoa fisica o RG do destinatario seja informado"},
  {NFE, "VendaCliPergNumPedNumItemXML", Nulo, nullptr, "Defini o(s) cliente(s) que ao inserir uma venda sera perguntado o numero do pedido e numero do item do pedido enviado pelo cliente para inserir no XML da NF-e"},
  {MDM, "MalaEmailBoasVindasAutoMobile", Lit, S, "Enviar mala direta de boas vindas via e-mail automaticamente a cada novo cadastro de cliente feito pelo aplicativo"},
  {MDM, "MalaSMSBoasVindasAutoMobile", Lit, S, "Enviar mala direta de boas vindas via sms automaticamente a cada novo cadastro de cliente feito pelo aplicativo"},
  {NFC, "NFCePermiteServicosJunto", Lit, NA, "Permite a inclusão dos serviços junto com as mercadorias na emissão da NFC-e"},
  {CPU, "ContasPUnificacaoSoTipoPagamentoContaCaixaDebito", Lit, NA, "Permitir na unificação de contas a pagar somente tipos de pagamento associados a conta do caixa de debito"},
  {BOL, "AvisoArquivoRemessaParadoNaPasta", Lit, NA, "Avisar quando houver arquivo de remessa de boleto parado na pasta"},
  {BOL, "AvisoArquivoRetornoParadoNaPasta", Lit, NA, "Avisar quando houver arquivo de retorno de boleto parado na pasta"},
  {ETI, "EtiquetasImpPadraoCupomNaoFiscal", Lit, "0", "Defini o nome da impressora de cupom não fiscal que o sistema vai utilizar por padrão nas impressões de etiquetas"},
  {ETI, "EtiquetasImpCupomNaoFiscalQtdEspaco", Lit, "0", "Defini a quantidade de espaco entre as etiquetas impressas na impressora de cupom não fiscal"},
  {INT, "MalaDiretaInteressadoDefiniAutoClientePadrao", Nulo, nullptr, "Defini o controle do cliente padrão que sempre sera definido automaticamente ao enviar mala direta para Interessado"},
};
// clang-format on

// The share name of a network printer path (\\servidor\impressora), or nothing.
std::optional<std::string> shareName(const std::string& path) {
  // Anything shorter than three characters cannot hold two leading backslashes and a name.
  if (path.size() < 3) return std::nullopt;
  // p: position (1-based) of the first backslash from the third character on.
  std::size_t pos = path.find('\\', 2);
  // Starting at index 2 skips the two backslashes that open a network path. In \\caixa01\cupom the
  // search finds index 9 and the result is "cupom". A plain port name such as LPT1 has no
  // backslash and gives nothing.
  if (pos == std::string::npos) return std::nullopt;
  // Everything after that backslash is kept, so a longer path keeps its later parts: \\srv\a\b
  // gives a\b.
  std::string share = path.substr(pos + 1);
  // A path that ends right after the server, such as \\srv\, would give an empty name, which is
  // reported as no name at all.
  if (share.empty()) return std::nullopt;
  return share;
}

// One value read from the database, or nothing when the table, column or row is missing.
std::optional<std::string> readOne(db::Connection* c, const std::string& sql,
                                   const db::Params& p = {}) {
  // Lets the catalogue be built without a database: each lookup then finds nothing and the
  // caller's fallback applies.
  if (!c) return std::nullopt;
  try {
    auto r = c->query(sql, p);
    // Only the first column of the first row is read, so each query here selects one column and
    // limits itself to one row. A NULL counts as no value, just like a missing row.
    if (r.empty() || r[0].at(0).isNull()) return std::nullopt;
    return r[0].at(0).asString();
  } catch (const db::Error&) {
    // A database error, such as a missing table, becomes "no value" so that an older database can
    // still be seeded. Other exceptions pass through to the caller.
    return std::nullopt;
  }
}

}  // namespace

// `c` may be null. Literals are then unchanged, the legacy, tsat and printer sources stay unset,
// and the tests on company data take their fallback: "1" for the system type, "SIM" for the state
// and municipality keys and "NAO" for the provider folder. `final` touches two things only, the
// value of the Cupom source and the active flag of the counter-sale entries. Nothing is written
// here, and the result has one item per catalogue entry, in the same order.
std::vector<Configuracao> CatalogoConfiguracao(db::Connection* c, bool final) {
  // The legacy settings row, read whole when it exists.
  std::map<std::string, std::optional<std::string>> legado;
  if (c) {
    // One query serves all the legacy keys. Because the columns are taken as they come, a column
    // this database lacks is simply absent from the map and does not make the query fail. If the
    // table itself is missing, the map stays empty and the walk goes on.
    try {
      auto r = c->query("SELECT * FROM tconfigura WHERE Controle = 1");
      if (!r.empty())
        for (std::size_t i = 0; i < r.columns().size(); ++i)
          legado[r.columns()[i]] =
              r[0].at(i).isNull() ? std::nullopt : std::optional<std::string>(r[0].at(i).asString());
    } catch (const db::Error&) {
    }
  }
  // Folds three cases into one empty result: no legacy row, no such column and a NULL in it.
  // Callers that need a definite answer add value_or.
  auto leg = [&](const std::string& col) -> std::optional<std::string> {
    auto it = legado.find(col);
    return it == legado.end() ? std::nullopt : it->second;
  };

  // The defaults found so far in this walk, by key. It exists for Chave, which reads it when the
  // database has no value for the source key. It holds the computed default even when
  // tconfiguracao stores something else.
  std::map<std::string, std::optional<std::string>> valores;
  std::vector<Configuracao> out;
  out.reserve(std::size(kCatalogo));
  for (const auto& e : kCatalogo) {
    // Starts unset and active; the switch and the `final` test below change only what differs from
    // that.
    Configuracao k{e.modulo, e.chave, e.descricao, std::nullopt, true};
    // There is no default branch, so a new member of Fonte without its own case would leave its
    // keys unset without an error.
    switch (e.fonte) {
      case Lit: k.definicao = e.arg; break;
      // The value is already empty, so nothing is to be done; the case shows that this is
      // intended.
      case Nulo: break;
      // The legacy text is passed on as it is, without turning it into "SIM" or "NAO".
      case Leg: k.definicao = leg(e.arg); break;
      case Chave: {
        // The database is asked first because the user may have changed the source key since it
        // was seeded, and the new key should follow that choice and not the catalogue's default.
        auto stored = readOne(c, "SELECT Definicao FROM tconfiguracao WHERE Configuracao = :pC LIMIT 1",
                              {{"pC", std::string(e.arg)}});
        // Example: CaixaLancaAutoFrenteCaixa becomes "NAO" when CaixaLancaAutoVenda is stored as
        // "NAO", and "SIM", the literal, when it is not stored. A stored NULL counts as not
        // stored. If the source key has not been walked yet, the map lookup creates an empty entry
        // and the result is unset, which is why the order in kCatalogo matters.
        k.definicao = stored ? stored : valores[e.arg];
        break;
      }
      case Sat: k.definicao = readOne(c, "SELECT ImpNome FROM tsat ORDER BY Controle LIMIT 1"); break;
      // An absent address becomes an empty string, which shareName answers with nothing.
      case Rede: k.definicao = shareName(leg("EndImpressoraCupom").value_or("")); break;
      // Only the exact text "DES" gives "0"; any other text, or none, gives "1".
      case Tipo: k.definicao = leg("TipoSistema").value_or("") == "DES" ? "0" : "1"; break;
      case Sp:
        // A company in SP starts with "NAO" for giving the RG of a natural person on the NF-e;
        // other states, and a database without a tempresa row, start with "SIM".
        k.definicao = readOne(c, "SELECT Estado FROM tempresa ORDER BY Controle LIMIT 1").value_or("") == "SP"
                          ? NA : S;
        break;
      case Conam:
        // Compared exactly, so a folder name in another case does not match and gives "NAO".
        k.definicao = readOne(c, "SELECT Pasta FROM tnfse ORDER BY Controle LIMIT 1").value_or("") == "CONAM"
                          ? S : NA;
        break;
      case Mun:
        // Both sides are text, so the code in the catalogue must be written just as
        // CodigoMunicipio stores it. Each entry names the single municipality where its setting
        // starts as "NAO".
        k.definicao =
            readOne(c, "SELECT CodigoMunicipio FROM tempresa ORDER BY Controle LIMIT 1").value_or("") == e.arg
                ? NA : S;
        break;
      case Cupom: {
        // With `final`, a legacy "SIM" becomes "F8", the non-fiscal receipt, and anything else
        // becomes "0", always ask. Without it the legacy text itself is the value, so "SIM" stays
        // "SIM" and a missing column stays unset.
        auto v = leg("SempreImprimirCupomSemPerguntarVB");
        if (final)
          k.definicao = v.value_or("") == "SIM" ? "F8" : "0";
        else
          k.definicao = v;
        break;
      }
    }
    // The counter-sale settings stay in the list but come out inactive. The report key is tested
    // by name because it belongs to the general reports module, whose other entries must stay
    // active.
    if (final && (k.modulo == BAL || k.chave == "RelatorioBalcaoVendaDiaHorario")) k.ativo = false;
    // Has to come before the move on the next line, which may leave the key and the value of `k`
    // empty.
    valores[k.chave] = k.definicao;
    out.push_back(std::move(k));
  }
  return out;
}

// Brings tconfiguracao up to the catalogue without touching what is there, so it can be run again:
// a second run with the same catalogue finds the keys stored and returns 0. Database errors from
// the reading of the stored keys or from an insert reach the caller. No transaction is opened
// here, so whether the rows inserted before a failure remain depends on the caller; a later run
// adds those still missing.
int SemeiaConfiguracoes(db::Connection& c, bool final) {
  // Serves as a set of the stored keys, compared exactly. Inactive rows and rows with a NULL value
  // are in it too, so a setting the user has cleared is not seeded again. It is not updated during
  // the loop.
  std::map<std::string, bool> existentes;
  for (const auto& r : c.query("SELECT Configuracao FROM tconfiguracao"))
    existentes[r["Configuracao"].asString()] = true;
  int inseridas = 0;
  // Taken once, so the rows of one run carry the same date even if it passes midnight.
  const rtl::Date hoje = rtl::Date::today();
  // The whole catalogue is resolved before the first insert, so the Chave lookups see
  // tconfiguracao as it was before this run. Keys seeded in the same run are reached through the
  // map of defaults instead.
  for (const auto& k : CatalogoConfiguracao(&c, final)) {
    // The stored row wins entirely, including its description, module and active flag. Running
    // with `final` on a database seeded without it therefore changes no old row: a
    // FrenteCaixaImprimeCupomSemPerguntar stored as "SIM" stays "SIM" and is not turned into "F8".
    if (existentes.count(k.chave)) continue;
    db::Params p{{"pM", k.modulo}, {"pD", k.descricao}, {"pC", k.chave}, {"pDt", hoje}};
    // An unset default is written as NULL and not as an empty text, which keeps "not set" apart
    // from a value and lets readOne treat it as missing later.
    p.set("pV", k.definicao ? db::Param(*k.definicao) : db::Param(nullptr));
    // An active setting is stored with a NULL in Ativo and an inactive one with "N". Code that
    // reads the column must therefore take NULL as active.
    p.set("pA", k.ativo ? db::Param(nullptr) : db::Param(std::string("N")));
    c.execute(
        "INSERT INTO tconfiguracao (Modulo, Descricao, Configuracao, Definicao, Data, Ativo) "
        "VALUES (:pM, :pD, :pC, :pV, :pDt, :pA)",
        p);
    // Reached only when the insert did not throw, so the count is of rows really written.
    ++inseridas;
  }
  return inseridas;
}

}  // namespace app
