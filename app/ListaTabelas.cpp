/*
 * Builds the program's schema list by passing each area's table declarations to schema::add. It
 * runs no SQL and takes no connection: it only declares tables, and must have run before code that
 * relies on the list. The order of the calls is part of the result, since a later declaration
 * takes the place of a seeded one.
 */
#include "app/ListaTabelas.h"

#include "access/TabelasAcesso.h"
#include "company/TabelasEmpresa.h"
#include "app/TabelasSemeadas.h"
#include "finance/TabelasFinanceiro.h"
#include "finance/compl/TabelasCompl.h"
#include "finance/payables/TabelasContaP.h"
#include "finance/receivables/TabelasContaR.h"
#include "registry/customers/contratos/TabelasProspecto.h"
#include "finance/ponto/TabelasPonto.h"
#include "finance/cheques/TabelasCheques.h"
#include "fiscal/config/TabelasConfigFiscal.h"
#include "jobs/TabelasMala.h"
#include "lib/Bloqueio.h"
#include "lib/core_tables.h"
#include "platform/db/schema.h"
#include "platform/db/trava.h"
#include "registry/customers/TabelasCliente.h"
#include "registry/products/TabelasProduto.h"
#include "registry/staff/TabelasEquipe.h"
#include "registry/stock/TabelasEstoque.h"
#include "registry/suppliers/TabelasFornecedor.h"
#include "sales/TabelasDocumento.h"
#include "sales/TabelasOrcamento.h"
#include "sales/TabelasRecebimento.h"
#include "sales/TabelasVenda.h"
#include "sales/credits/TabelasCreditos.h"
#include "sales/fiscal/NFSeTabelas.h"
#include "sales/fiscal/TabelasFiscais.h"

namespace app {

void RegistraTabelas() {
  // The upgrade's seeded tables whose areas are not built yet, replaced by an area's own
  // declaration; then one line per area, lowest first.
  schema::add(TabelasSemeadas());
  // An area's call belongs below the seeded tables; placed above them, its own declaration would
  // be the one replaced.
  schema::add(lib::coreTables());
  schema::add(db::TabelasTrava());
  schema::add(lib::TabelasBloqueio());
  schema::add(acesso::TabelasAcesso());
  schema::add(empresa::TabelasEmpresa());
  schema::add(jobs::TabelasMala());
  schema::add(produtos::TabelasProduto());
  schema::add(clientes::TabelasCliente());
  schema::add(equipe::TabelasEquipe());
  schema::add(fornecedores::TabelasFornecedor());
  schema::add(estoque::TabelasEstoque());
  schema::add(vendas::TabelasVenda());
  schema::add(vendas::TabelasDocumento());
  schema::add(vendas::TabelasOrcamento());
  schema::add(vendas::TabelasRecebimento());
  schema::add(financeiro::TabelasFinanceiro());
  schema::add(pagar::TabelasContaP());
  schema::add(ponto::TabelasPonto());
  schema::add(receber::TabelasContaR());
  schema::add(contratos::TabelasProspecto());
  schema::add(cheques::TabelasCheques());
  // The two fiscal calls come from separate headers of the same namespace: the NFS-e tables are
  // declared apart from the other fiscal tables.
  schema::add(vendas::fiscal::TabelasFiscais());
  schema::add(vendas::fiscal::TabelasNFSe());
  schema::add(creditos::TabelasCreditos());
  schema::add(configfiscal::TabelasConfigFiscal());
  // A new area needs its include above and one call in this list; without the call its tables stay
  // out of the schema list.
  schema::add(complementar::TabelasCompl());
}

}  // namespace app
